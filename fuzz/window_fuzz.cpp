// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the main window's operations in any order, with any clipboard text,
// and checks after every step what must hold whatever the user did, that the
// window shows the program's state, and that state against a reference
// calculator of its own (class Reference).
//
// Input: one operation per byte; unknown bytes are skipped, so a readable text
// is a calculation ("15U" is 1, 5, "Einheit"; "!5" the key 5):
//   0-9 , : + - = U T C E B   click on a digit, ",", ":", "+", "-", "=",
//                             "Einheit", "Tab", "C", "CE", back (ignored while
//                             the button is disabled, as a real click is; a
//                             click focuses the button)
//   * /       "Mal" and "Geteilt durch" from their menu
//   !x        the key for x: 0-9 , : + - = U T C E B as above, * / the
//             keypad's multiply and divide, '.' keypad decimal, 'H' F1, 'R'
//             Enter (the focused button, else "=", as the window does); any
//             other byte is its own key code
//   #x        the key with the code of byte x (96-105 are the keypad digits)
//   ^x        the shift state x & 7 for the next key
//   c         "Kopieren"
//   v...\n    "Einfügen" with the UTF-8 text up to the next newline (or the end)
//   V         "Einfügen" of whatever the clipboard holds
//   d...\n    "Als Dauer einfügen" with the UTF-8 text up to the next newline
//   D         "Als Dauer einfügen" of whatever the clipboard holds
//   s...\0    "Als Summe einfügen" with the UTF-8 text up to the next NUL byte
//   S         "Als Summe einfügen" of whatever the clipboard holds
//   i         "Info" (the window is activated again afterwards)
//   h         "Hilfe"
//   z         "Rückgängig", checked against redo and against the states seen
//   y         "Wiederholen", the same way round
#include <bitset>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "calculator/frmMain.h"
#include "memory_view.h"
#include "time/durationtext.h"
#include "time/exact.h"
#include "time/numtext.h"
#include "time/units.h"

using namespace tivaro;
using tivaro::testing::Display;
using tivaro::testing::displayOf;
using tivaro::testing::MemoryView;

namespace {

// What the window shows, and the program's state behind it.
struct State {
  Display d;
  WindowState v;
  bool operator==(const State&) const = default;
};

enum class Kind {
  Edit,     // digit, comma, colon, back, clear: one field's text, nothing else
  Numbers,  // unit step, field step, "+", "-", "×", "÷", "=": read, compute, write numbers
  Clear,    // "CE"
  Copy,
  Paste,
  PasteDuration,
  Quiet,  // help, a key outside the key table: nothing changes
  Other,  // activation
};

constexpr KeyPattern kPatterns[] = {kDecimalSecondsPattern, kDecimalUnitPattern, kCountFieldPattern, kTimeFieldPattern,
                                    kNegativeResultPattern};

std::size_t ix(Ctl c) { return static_cast<std::size_t>(c); }

[[noreturn]] void fail(int step, const char* what, const State& s) {
  std::fprintf(stderr, "\nInvariant broken after step %d: %s\n", step, what);
  for (std::size_t c = 0; c < 6; ++c)
    std::fprintf(stderr, "  %-16s \"%s\" colour %08X\n", std::string(kCtlNames[c]).c_str(),
                 toUtf8(s.d.caption[c]).c_str(), s.d.color[c]);
  std::fprintf(stderr, "  strUniton \"%s\" strOperator \"%s\" dblSeconds %.17g dblSeconds1 %.17g\n",
               toUtf8(s.v.strUniton).c_str(), toUtf8(s.v.strOperator()).c_str(), s.v.dblSeconds, s.v.dblSeconds1);
  std::abort();
}

// The enabled state Keylock leaves for a pattern.
bool lockMatches(const Display& d, const KeyPattern& p) {
  auto on = [&](Ctl c, Bool16 flag) { return d.enabled[ix(c)] == (flag == kTrue ? kFalse : kTrue); };
  bool ok = on(Ctl::btnUnit, p.sDRG) && on(Ctl::btnOperat1, p.scaculate) && on(Ctl::btnOperat2, p.scaculate) &&
            on(Ctl::btnSum, p.scaculate) && on(Ctl::btnDoublepoint, p.sdoublepoint) && on(Ctl::btnClear, p.sclear) &&
            on(Ctl::btnDecimalpoint, p.blnSDecimalpoint) && on(Ctl::btnTab, p.stab);
  for (int k = 0; k < 10 && ok; ++k) ok = on(*btnLetter(k), p.sLetter);
  return ok;
}

bool containsNonFinite(const Text& t) {
  auto lower = [](char16_t c) { return static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c + 32 : c); };
  for (std::size_t k = 0; k + 3 <= t.size(); ++k) {
    const char16_t a = lower(t[k]), b = lower(t[k + 1]), c = lower(t[k + 2]);
    if ((a == u'i' && b == u'n' && c == u'f') || (a == u'n' && b == u'a' && c == u'n')) return true;
  }
  return false;
}

// Equal but for the texts of the fields in `fields`.
bool sameExceptCaptions(const State& a, const State& b, const std::bitset<kCtlCount>& fields) {
  WindowState x = a.v;
  for (Ctl c : kFields)
    if (fields.test(ix(c))) x.setText(c, b.v.text(c));
  if (!(x == b.v && a.d.color == b.d.color && a.d.visible == b.d.visible && a.d.enabled == b.d.enabled)) return false;
  for (std::size_t c = 0; c < kCtlCount; ++c)
    if (!fields.test(c) && a.d.caption[c] != b.d.caption[c]) return false;
  return true;
}

// Equal but for the text of one field.
bool sameExceptCaption(const State& a, const State& b, std::optional<Ctl> field) {
  std::bitset<kCtlCount> fields;
  if (field) fields.set(ix(*field));
  return sameExceptCaptions(a, b, fields);
}

// The time text as the breakdown writes it: three number texts joined by ':'.
bool isBreakdownTime(TextView t) {
  const auto a = t.find(u':');
  if (a == TextView::npos) return false;
  const auto b = t.find(u':', a + 1);
  if (b == TextView::npos || t.find(u':', b + 1) != TextView::npos) return false;
  return isNumeric(t.substr(0, a)) && isNumeric(t.substr(a + 1, b - a - 1)) && isNumeric(t.substr(b + 1));
}

// A field text an operation that writes numbers may leave behind.
bool isWrittenText(Ctl field, const Text& t) {
  if (t == kNegativeTime) return true;
  if (field == Ctl::lblHhmmss) return isTimeText(t) || isBreakdownTime(t);
  return isNumeric(t);
}

// The negative-result text stands whole or not at all: never extended, never
// cut down to a part of itself.
bool isEditedNegative(const Text& t) {
  if (t == kNegativeTime) return false;
  return t.find(kNegativeTime) != Text::npos || (t.size() >= 3 && TextView(kNegativeTime).starts_with(t));
}

// A text the program takes again: the time text passes the time check, every
// other field the reading rule; a factor, whichever field holds it, is a number.
bool isReadable(Ctl field, const Text& t, bool factor = false) {
  return field == Ctl::lblHhmmss && !factor ? isTimeText(t) : isNumeric(t);
}

// The input field takes the factor of a pending "×" or "÷".
bool takesFactor(const State& s, Ctl c) { return s.v.scale != Scale::None && c == s.v.inputField(); }

using FieldSet = std::bitset<kCtlCount>;

// After an operation on numbers that warned of nothing and left both seconds
// values non-negative, every field reads again, but for the texts that no
// check vouches for (typed since, or written from a negative value).
const char* unreadableAfterNumbers(Kind k, const State& s, const State& before, int messages,
                                   const FieldSet& unvouched) {
  for (Ctl c : kFields)
    if (isEditedNegative(s.d.caption[static_cast<std::size_t>(c)])) return "Negative Zeit edited into another text";
  if (k != Kind::Numbers || messages > 0 || s == before) return nullptr;
  if (!(s.v.dblSeconds >= 0 && s.v.dblSeconds1 >= 0)) return nullptr;
  for (Ctl c : kFields) {
    const std::size_t f = static_cast<std::size_t>(c);
    if (!unvouched.test(f) && !isReadable(c, s.d.caption[f], takesFactor(s, c)))
      return "a field the program cannot read again";
  }
  return nullptr;
}

// ---- reference calculator ----------------------------------------------------
// Deliberately simple and written from the rules, not from the code: numbers
// read with strtod in the C locale, units as one length in seconds, the time
// fields summed in one line. It predicts the variables, the input field, the
// key lock and the values the fields show after each operation.

locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

// The reading rule: optional '-', digits with at most one ',', optional
// exponent; the comma read as a point.
std::optional<double> refNumber(TextView t) {
  std::string s;
  bool digit = false, exponent = false;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const char16_t c = t[k];
    const bool afterE = k > 0 && (t[k - 1] == u'e' || t[k - 1] == u'E');
    if (c >= u'0' && c <= u'9')
      digit = digit || !exponent;
    else if (c == u'e' || c == u'E')
      exponent = true;
    else if (!(c == u',' && !exponent) && !(c == u'-' && k == 0) && !((c == u'+' || c == u'-') && afterE))
      return std::nullopt;
    s.push_back(c == u',' ? '.' : static_cast<char>(c));
  }
  if (!digit) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = strtod_l(s.c_str(), &end, cLocale());
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  if (v == 0 && errno == ERANGE) return std::nullopt;  // too small for a double, yet not zero: no value
  return v;
}

constexpr double kLength[] = {1, 60, 3600, 86400, 604800, 2592000, 31536000};  // ss mm hh DD WW MM YY
double length(UnitId u) { return kLength[static_cast<std::size_t>(u)]; }

// From 2^53 on a double has no odd whole numbers: no value is held to the second.
constexpr double kExact = 9007199254740992.0;

// The seconds a field's text stands for (the decimal field in the unit, a
// count field in its own), infinite where the product overflows; 0 for the
// time text and for what does not read.
double shownSeconds(const State& s, Ctl c) {
  if (c == Ctl::lblHhmmss) return 0;
  const auto n = refNumber(s.d.caption[ix(c)]);
  if (!n) return 0;
  const std::pair<Ctl, UnitId> units[] = {{Ctl::lblInputDecimal, s.v.unit() ? s.v.unit()->id : UnitId::Second},
                                          {Ctl::lblYears, UnitId::Year},
                                          {Ctl::lblMonths, UnitId::Month},
                                          {Ctl::lblWeeks, UnitId::Week},
                                          {Ctl::lblDays, UnitId::Day}};
  for (auto [f, u] : units)
    if (f == c) return std::fabs(*n * length(u));
  return 0;
}

// A value with the size of what it was summed from, for the tolerance, and
// the seconds its rounding may be off by.
struct Val {
  double v = 0, scale = 0, slack = 0;
};

double tol(double scale) { return 1e-12 * scale; }

// hh:mm:ss, 8 characters, groups within 23, 59, 59.
std::optional<Val> refTime(TextView t) {
  if (t.size() != 8) return std::nullopt;
  const auto h = refNumber(t.substr(0, 2)), m = refNumber(t.substr(3, 2)), s = refNumber(t.substr(6, 2));
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  return Val{*h * 3600 + *m * 60 + *s, std::fabs(*h * 3600) + std::fabs(*m * 60) + std::fabs(*s)};
}

// The five time fields as one operand, rounded to whole seconds, halves to even.
std::optional<Val> refFields(const Display& d) {
  const auto time = refTime(d.caption[ix(Ctl::lblHhmmss)]);
  if (!time) return std::nullopt;
  Val sum = *time;
  const std::pair<Ctl, UnitId> counts[] = {{Ctl::lblYears, UnitId::Year},
                                           {Ctl::lblMonths, UnitId::Month},
                                           {Ctl::lblWeeks, UnitId::Week},
                                           {Ctl::lblDays, UnitId::Day}};
  for (auto [c, u] : counts) {
    const auto n = refNumber(d.caption[ix(c)]);
    if (!n) return std::nullopt;
    sum.v += *n * length(u);
    sum.scale += std::fabs(*n * length(u));
  }
  // Summed in another order, a value within rounding of a half may round the
  // other way.
  const double whole = std::nearbyint(sum.v);
  if (std::fabs(std::fabs(sum.v - whole) - 0.5) <= tol(sum.scale)) sum.slack = 1;
  sum.v = whole;
  return sum;
}

enum class Lock { DecimalSeconds, DecimalUnit, CountField, TimeField, NegativeResult };  // as kPatterns
using Op = Operator;

bool isTime(Ctl c) { return c != Ctl::lblInputDecimal; }

class Reference {
 public:
  // Beyond this the program's and the reference's products and sums may
  // overflow at different steps.
  static constexpr double kEdge = 1e300;

  // The model takes the program's values after every comparison, so one
  // wrong step is reported where it happens and rounding never drifts.
  void adopt(const WindowState& s, Lock locked) {
    lock = locked;
    acc = s.dblSeconds1;
    operand = s.dblSeconds;
    pending = s.pending;
    scale = s.scale;
    term = s.dblTerm;
    if (const Unit* u = s.unit()) unitId = u->id;
    input = s.inputField();
  }

  void clear() { *this = Reference{}; }

  // After the step: whether it left a result standing.
  // A step that changed nothing (a refused read) leaves it as it was.
  void resultStands(bool sumShown, bool unchanged) {
    if (!unchanged) afterResult = sumShown;
  }

  Ctl input = Ctl::lblInputDecimal;
  UnitId unitId = UnitId::Second;
  Lock lock = Lock::DecimalSeconds;
  Op pending = Op::None;
  Scale scale = Scale::None;  // "×" or "÷" waiting for its factor
  double acc = 0, operand = 0;
  // "=" showed a result and nothing changed since: a digit or comma then
  // starts a new value, as after "+".
  bool afterResult = false;
  double term = 0;  // the duration "×" and "÷" apply to, in seconds, not rounded

  // Expected texts and values of this step, checked by Run.
  struct Expect {
    bool changes = false;                // the variables change at all
    bool unknown = false;                // near the double range's edge: no prediction
    bool unchanged = false;              // nothing at all changes
    const char16_t* warning = nullptr;   // the one message the step shows
    std::optional<double> decimalValue;  // the decimal field's value
    std::optional<double> fieldsValue;   // the five time fields' value (whole seconds only)
    std::optional<Ctl> negativeIn;       // "Negative Zeit" shown in this field
    std::optional<Ctl> zeroedOperand;    // the operand's fields cleared
    bool operandFromTime = false;
    std::optional<Text> newValue;  // the input field's text, a new value started after a result
    bool factorCleared = false;    // the input field "0", ready for a factor
    double tolerance = 0;
  } expect;

  // The decimal field's operand in seconds: the value in the unit, whole seconds.
  std::optional<Val> decimalOperand(const Display& d, bool rounded) {
    const auto v = refNumber(d.caption[ix(Ctl::lblInputDecimal)]);
    if (!v) return std::nullopt;
    const double s = *v * length(unitId);
    if (!(std::fabs(s) < kEdge)) expect.unknown = true;
    if (!std::isfinite(s)) return std::nullopt;
    return Val{rounded ? std::nearbyint(s) : s, std::fabs(s)};
  }

  // From the limit on a read or result is refused with its warning. Close
  // below it the conversions into a unit and back may miss a second, and the
  // program refuses that too; the reference predicts neither there.
  bool tooLarge(double seconds) {
    const double m = std::fabs(seconds);
    if (m >= kExact * (1 + 1e-12)) {
      expect.unchanged = true;
      expect.warning = kTooLarge;
      return true;
    }
    if (m >= kExact / 8) expect.unknown = true;
    return false;
  }

  // The negative result stands until "CE": nothing reads, moves or edits it.
  bool negative(const Display& d) const { return d.caption[ix(input)] == kNegativeTime; }

  // Typing (a digit, comma, colon, back step) into the input field; `typed`
  // is the digit or comma, if it was one.
  void edit(const Display& d, std::optional<char16_t> typed) {
    if (negative(d)) {
      expect.unchanged = true;
      return;
    }
    if (!afterResult || !typed) return;
    // A comma goes after the cleared field's text (in the time field too, where
    // the unit step may have opened the comma).
    expect.newValue = *typed == u',' ? Text(input == Ctl::lblHhmmss ? u"00:00:00," : u"0,") : Text(1, *typed);
    expect.zeroedOperand = input;
    expect.operandFromTime = isTime(input);
  }

  // The unit step: the decimal field read, shown in the next unit, the time
  // fields given its whole seconds.
  void unitStep(const Display& d, bool insideTab) {
    if (negative(d)) return;
    if (scale != Scale::None) {  // a factor is no value in a unit
      expect.unchanged = true;
      return;
    }
    const auto s = decimalOperand(d, false);
    if (!s || tooLarge(s->v)) return;
    expect.changes = true;
    operand = s->v;
    wholeFields(std::nearbyint(s->v));
    expect.tolerance = tol(s->scale);
    if (insideTab) return;
    unitId = unit(unitId).next;
    expect.decimalValue = unitId == UnitId::Second ? std::nearbyint(s->v) : s->v / length(unitId);
    if (unitId == UnitId::Second) lock = Lock::DecimalSeconds;
    if (unitId == UnitId::Minute) lock = Lock::DecimalUnit;
  }

  void tab(const Display& d) {
    if (negative(d)) return;
    if (scale != Scale::None) {  // the factor stays where it is typed
      expect.unchanged = true;
      return;
    }
    switch (input) {
      case Ctl::lblInputDecimal: {
        const auto s = decimalOperand(d, false);
        if (!s || tooLarge(s->v)) return;
        input = Ctl::lblYears;
        lock = Lock::CountField;
        unitStep(d, true);
        return;
      }
      case Ctl::lblYears:
        input = Ctl::lblMonths;
        lock = Lock::CountField;
        return;
      case Ctl::lblMonths:
        input = Ctl::lblWeeks;
        lock = Lock::CountField;
        return;
      case Ctl::lblWeeks:
        input = Ctl::lblDays;
        lock = Lock::CountField;
        return;
      case Ctl::lblDays:
        input = Ctl::lblHhmmss;
        lock = Lock::TimeField;
        return;
      default: {
        const auto s = refFields(d);
        if (s && !(s->scale < kEdge)) expect.unknown = true;
        if (!s || !std::isfinite(s->v) || tooLarge(s->v)) return;
        expect.changes = true;
        input = Ctl::lblInputDecimal;
        lock = unitId == UnitId::Second ? Lock::DecimalSeconds : Lock::DecimalUnit;  // no comma in whole seconds
        operand = s->v;
        expect.decimalValue = s->v / length(unitId);
        expect.tolerance = tol(s->scale) + s->slack;
        return;
      }
    }
  }

  // "+", "-" (and "=" with result): the operand read, the pending operation applied.
  std::optional<Val> operate(const Display& d, std::optional<Op> next) {
    std::optional<Val> x;
    // The program rounds an entered operand by its own product with the
    // unit; a factor's product is the same double on both sides.
    double rounding = 1;
    if (scale != Scale::None) {
      // The product finished: whole seconds, halves away from zero.
      const auto t = scaled(d);
      if (!t) return std::nullopt;
      x = Val{std::round(t->v), t->scale, t->slack};
      rounding = t->slack;
    } else if (isTime(input)) {
      x = refFields(d);
      if (x && !(x->scale < kEdge)) expect.unknown = true;
      if (x && !std::isfinite(x->v)) x.reset();
    } else {
      x = decimalOperand(d, true);
    }
    if (!x || tooLarge(x->v)) return std::nullopt;
    Val r = *x;
    if (pending == Op::Plus) r = {x->v + acc, x->scale + std::fabs(acc)};
    if (pending == Op::Minus) r = {acc - x->v, x->scale + std::fabs(acc)};
    if (!(r.scale < kEdge)) expect.unknown = true;
    if (!std::isfinite(r.v) || tooLarge(r.v)) return std::nullopt;
    expect.changes = true;
    expect.tolerance = tol(r.scale) + rounding;
    operand = x->v;
    acc = r.v;
    scale = Scale::None;
    term = 0;
    if (next) {
      pending = *next;
      expect.zeroedOperand = input;
      expect.operandFromTime = isTime(input);
    }
    return r;
  }

  // The duration so far with the input field's factor applied, not rounded.
  std::optional<Val> scaled(const Display& d) {
    const auto f = refNumber(d.caption[ix(input)]);
    if (!f) {  // the decimal field's reading warning
      expect.unchanged = true;
      expect.warning = kTooManyCommas;
      return std::nullopt;
    }
    if (scale == Scale::Divide && *f == 0) {
      expect.unchanged = true;
      expect.warning = kDivisionByZero;
      return std::nullopt;
    }
    const double t = scale == Scale::Times ? term * *f : term / *f;
    if (!(std::fabs(t) < kEdge)) expect.unknown = true;
    if (!std::isfinite(t)) {
      expect.unchanged = true;
      expect.warning = kTooLarge;
      return std::nullopt;
    }
    // The same double as the program's: its halves are halves on both sides.
    if (tooLarge(std::round(t))) return std::nullopt;
    return Val{t, std::fabs(t)};
  }

  // "×" and "÷": the duration read (or, in a chain, the factor applied), the
  // input field then takes the next factor.
  void scaleStep(const Display& d, Scale next) {
    if (scale != Scale::None) {
      const auto t = scaled(d);
      if (!t) return;
      term = t->v;
      expect.tolerance = tol(t->scale) + t->slack;
    } else {
      std::optional<Val> x;
      if (isTime(input)) {
        x = refFields(d);
        if (x && !(x->scale < kEdge)) expect.unknown = true;
        if (x && !std::isfinite(x->v)) x.reset();
      } else {
        x = decimalOperand(d, true);
      }
      if (!x || tooLarge(x->v)) return;
      operand = term = x->v;
      expect.tolerance = tol(x->scale) + 1;
      expect.operandFromTime = isTime(input);
    }
    expect.changes = true;
    expect.factorCleared = true;
    scale = next;
  }

  void sum(const Display& d) {
    const auto r = operate(d, std::nullopt);
    if (!r) return;
    if (std::fabs(r->v) <= expect.tolerance) expect.unknown = true;  // the sign within rounding
    if (!(r->v >= 0)) {
      expect.negativeIn = input;
      lock = Lock::NegativeResult;
      return;
    }
    pending = Op::None;
    expect.decimalValue = unitId == UnitId::Second ? std::nearbyint(r->v) : r->v / length(unitId);
    wholeFields(r->v);
  }

  // "Als Dauer einfügen": the clipboard's duration in the input field, the
  // decimal field in the unit, the time fields as its breakdown; nothing else.
  void pasteDuration(const Display& d, TextView clip) {
    if (negative(d) || scale != Scale::None) {
      expect.unchanged = true;
      return;
    }
    bool large = false;
    const auto seconds = parseDuration(clip, unit(unitId), &large);
    if (!seconds) {
      expect.unchanged = true;
      expect.warning = large ? kTooLarge : kNotADuration;
      return;
    }
    put(*seconds);
  }

  // "Als Summe einfügen": every line with text read as "Als Dauer einfügen"
  // reads one text (a line of tab-separated cells among others is none), and
  // their sum put in as that paste puts a duration; or the first line that is
  // none named, and nothing changes.
  void pasteSum(const Display& d, TextView clip) {
    // A factor takes no duration, and so no column's sum.
    if (negative(d) || scale != Scale::None) {
      expect.unchanged = true;
      return;
    }
    std::vector<TextView> lines;
    for (std::size_t start = 0;;) {
      std::size_t end = start;
      while (end < clip.size() && clip[end] != u'\r' && clip[end] != u'\n') ++end;
      lines.push_back(clip.substr(start, end - start));
      if (end == clip.size()) break;
      start = end + (clip[end] == u'\r' && end + 1 < clip.size() && clip[end + 1] == u'\n' ? 2 : 1);
    }
    std::size_t withText = 0;
    for (TextView l : lines) withText += trimBlanks(l).empty() ? 0 : 1;
    expect.unchanged = true;
    expect.warning = kNotADuration;
    if (withText > 10000) expect.warning = kTooManyLines;
    if (withText == 0 || withText > 10000) return;
    std::size_t read = 0, bad = 0, large = 0;
    double total = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const TextView l = trimBlanks(lines[k]);
      if (l.empty()) continue;
      bool tooLarge = false;
      const auto v =
          withText > 1 && l.find(u'\t') != TextView::npos ? std::nullopt : parseDuration(l, unit(unitId), &tooLarge);
      if (v) {
        ++read;
        total += *v;
      } else if (tooLarge) {
        ++large;
      } else if (bad++ == 0) {
        named = u"Zeile " + fromUtf8(std::to_string(k + 1)) + u" ist keine Dauer: „";
        for (std::size_t i = 0; i < l.size() && i < 40; ++i) named += l[i] < u' ' ? u' ' : l[i];
        if (l.size() > 40) {
          if (named.back() >= 0xD800 && named.back() <= 0xDBFF) named.pop_back();
          named += u'…';
        }
        named += u'“';
      }
    }
    if (read == 0) {
      if (bad == 0) expect.warning = kTooLarge;
      return;
    }
    if (bad > 0) {
      const std::size_t others = bad - 1 + large;
      if (others == 1) named += u" (1 weitere Zeile ebenso)";
      if (others > 1) named += u" (" + fromUtf8(std::to_string(others)) + u" weitere Zeilen ebenso)";
      expect.warning = named.c_str();
      return;
    }
    if (large > 0 || !(total < kExact) || !fieldsCanHold(total, unit(unitId))) {
      expect.warning = kTooLarge;
      return;
    }
    expect.unchanged = false;
    expect.warning = nullptr;
    put(total);
  }

 private:
  // A duration paste's whole seconds, in the decimal field or as the breakdown.
  void put(double seconds) {
    expect.tolerance = tol(seconds);
    if (isTime(input))
      wholeFields(seconds);
    else
      expect.decimalValue = unitId == UnitId::Second ? seconds : seconds / length(unitId);
  }

  Text named;  // the warning that names a line, while the expectation points to it

  void wholeFields(double s) {
    if (s >= 0 && s == std::trunc(s) && s <= 9007199254740992.0) expect.fieldsValue = s;
  }
};

// Which handler an operation ran, for the reference.
// Edit is typing (digits, comma, colon, back step), Erase the "C" of one field.
enum class Action {
  None,
  Edit,
  Erase,
  Unit,
  Tab,
  Plus,
  Minus,
  Times,
  Divide,
  Sum,
  Clear,
  Paste,
  PasteDuration,
  PasteSum
};

Action clickAction(Ctl c) {
  switch (c) {
    case Ctl::btnUnit:
      return Action::Unit;
    case Ctl::btnTab:
      return Action::Tab;
    case Ctl::btnOperat1:
      return Action::Plus;
    case Ctl::btnOperat2:
      return Action::Minus;
    case Ctl::btnSum:
      return Action::Sum;
    case Ctl::btnClearext:
      return Action::Clear;
    case Ctl::btnClear:
      return Action::Erase;
    default:
      return Action::Edit;
  }
}

// A key the key filter let through runs the handler of its row in the key table.
Action keyAction(std::int16_t code, std::int16_t shift) {
  if (code == vk::Escape) return Action::Clear;
  if (code == vk::F2) return Action::Unit;
  if (code == vk::Tab) return Action::Tab;
  if (code == vk::Add) return Action::Plus;
  if (code == vk::Subtract) return Action::Minus;
  if (code == vk::Multiply) return Action::Times;
  if (code == vk::Divide) return Action::Divide;
  if (code == vk::Separator) return Action::Sum;
  if (code == vk::Delete) return Action::Erase;
  if ((code >= vk::Digit0 && code <= vk::Digit9) || (code >= vk::Numpad0 && code <= vk::Numpad9) || code == vk::Comma ||
      code == vk::Decimal || code == vk::Back || (code == vk::Shift && shift == kShiftMask))
    return Action::Edit;
  return Action::None;
}

TextView trimmedBlanks(TextView t) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  return t;
}

constexpr std::size_t kPasteLimit = 1024;  // longer clipboard texts are refused at once

Kind clickKind(Ctl c);

class Run {
 public:
  Run() {
    form.Activate();
    start = state();
    check(0, Kind::Clear);  // the first activation leaves the state "CE" leaves
  }

  State state() const { return {view.d, form.state()}; }

  Ctl inputField() const { return form.state().inputField(); }

  void click(Ctl c, Kind k) {
    kind = k;
    action = Action::None;
    typed.reset();
    if (view.d.enabled[ix(c)] == kTrue) {
      view.focus = c;  // a mouse click focuses the button
      action = clickAction(c);
      if (c == Ctl::btnDecimalpoint) typed = u',';
      for (int d = 0; d <= 9; ++d)
        if (c == *btnLetter(d)) typed = static_cast<char16_t>(u'0' + d);
      form.click(c);
    } else {
      kind = Kind::Quiet;
    }
  }

  void key(std::int16_t code, std::int16_t shift) {
    const std::int16_t sent = code;
    kind = keyKind(code, shift);
    form.Form_KeyDown(code, shift);
    action = keyAction(code, shift);
    typed.reset();
    if (code >= vk::Digit0 && code <= vk::Digit9) typed = static_cast<char16_t>(u'0' + (code - vk::Digit0));
    if (code >= vk::Numpad0 && code <= vk::Numpad9) typed = static_cast<char16_t>(u'0' + (code - vk::Numpad0));
    if (code == vk::Comma || code == vk::Decimal) typed = u',';
    if (code == 0 && sent != 0) kind = Kind::Quiet;  // swallowed by the key filter
  }

  // Enter, as the window handles it before any key table: the focused button, else "=".
  Ctl enter() {
    const Ctl target = view.focus && view.d.enabled[ix(*view.focus)] == kTrue ? *view.focus : Ctl::btnSum;
    click(target, clickKind(target));
    return target;
  }

  // After a step that wrote the decimal field and the breakdown from one value
  // (the unit step, a result, the field step into or out of the time fields),
  // both read back to the same whole seconds; and for a result x, x + 1 s - x
  // gives 1 s.
  void checkExact(int step, const State& before, const State& s) {
    if (!view.messages.empty() || s == before) return;
    const bool fromDecimal =
        action == Action::Unit || (action == Action::Tab && before.v.input == Ctl::lblInputDecimal);
    const bool toDecimal = action == Action::Tab && before.v.input == Ctl::lblHhmmss;
    const bool result = action == Action::Sum && s.v.dblSeconds1 >= 0 && !s.v.showsNegative();
    if (!fromDecimal && !toDecimal && !result) return;
    const auto decimal = refNumber(s.d.caption[ix(Ctl::lblInputDecimal)]);
    const auto fields = refFields(s.d);
    if (!decimal || !fields || *decimal < 0 || !s.v.unit()) return;
    // Read as an operand is: times the unit's factor chain, left to right.
    constexpr double kChains[][4] = {{1, 1, 1, 1},    {60, 1, 1, 1},    {60, 60, 1, 1},   {24, 60, 60, 1},
                                     {7, 24, 60, 60}, {30, 24, 60, 60}, {365, 24, 60, 60}};
    double seconds = *decimal;
    for (double f : kChains[static_cast<std::size_t>(s.v.unit()->id)]) seconds *= f;
    const double back = std::nearbyint(seconds);
    // Within rounding of a half second the two may round apart.
    const bool half = std::fabs(std::fabs(seconds - std::trunc(seconds)) - 0.5) <= 1e-6;
    if (back != fields->v && !((half || fields->slack > 0) && std::fabs(back - fields->v) <= 1))
      fail(step, "the decimal field and the breakdown read back to different seconds", s);
    if (result) plusOneMinus(step, s.v.dblSeconds1, s);
  }

  // In a window of its own, in seconds: x + 1 = shows one second more than x
  // in both forms, or refuses it as too large; then - x = shows 1 s.
  static void plusOneMinus(int step, double x, const State& s) {
    MemoryView v;
    frmMain f(v, v);
    f.Activate();
    // In plain digits: the comma of an exponent form is refused in seconds.
    const Text digits = fromUtf8(std::to_string(static_cast<long long>(x)));
    v.clipboard = digits;
    f.mnueditpaste_Click();
    f.btnOperat_Click(1);
    f.btnLetter_Click(1);
    f.btnSum_Click();
    if (x + 1 >= kExact) {
      if (v.messages.size() != 1 || v.messages.front().text != kTooLarge)
        fail(step, "x + 1 s from 2^53 on not refused as too large", s);
      return;
    }
    auto shows = [&](double want) {
      const auto d = refNumber(v.d.caption[ix(Ctl::lblInputDecimal)]);
      const auto t = refFields(v.d);
      return v.messages.empty() && d == want && t && t->v == want;
    };
    if (!shows(x + 1)) fail(step, "x + 1 s does not show one second more than x", s);
    f.btnOperat_Click(2);
    v.clipboard = digits;
    f.mnueditpaste_Click();
    f.btnSum_Click();
    if (!shows(1)) fail(step, "x + 1 s - x is not 1 s", s);
    f.Unload();
  }

  // The reference's prediction for the operation just run, against what the program did.
  void checkReference(int step, const State& before) {
    const State s = state();
    checkExact(step, before, s);
    if (trace)
      std::fprintf(stderr, "step %d action %d: \"%s\" -> \"%s\" time \"%s\" op \"%s\" %.17g %.17g result %d/%d in %s\n",
                   step, static_cast<int>(action), toUtf8(before.d.caption[ix(Ctl::lblInputDecimal)]).c_str(),
                   toUtf8(s.d.caption[ix(Ctl::lblInputDecimal)]).c_str(),
                   toUtf8(s.d.caption[ix(Ctl::lblHhmmss)]).c_str(), toUtf8(s.v.strOperator()).c_str(), s.v.dblSeconds,
                   s.v.dblSeconds1, s.v.resultShown, ref.afterResult, toUtf8(s.d.caption[ix(s.v.input)]).c_str());
    auto broken = [&](const char* what) {
      std::fprintf(stderr, "reference: input %s unit %s operator %d dblSeconds %.17g dblSeconds1 %.17g\n",
                   std::string(kCtlNames[ix(ref.input)]).c_str(), toUtf8(unit(ref.unitId).code).c_str(),
                   static_cast<int>(ref.pending), ref.operand, ref.acc);
      fail(step, what, s);
    };
    ref.expect = {};
    switch (action) {
      case Action::Edit:
        ref.edit(before.d, typed);
        break;
      case Action::PasteDuration:
        ref.pasteDuration(before.d, view.clipboard);
        break;
      case Action::PasteSum:
        ref.pasteSum(before.d, view.clipboard);
        break;
      case Action::Unit:
        ref.unitStep(before.d, false);
        break;
      case Action::Tab:
        ref.tab(before.d);
        break;
      case Action::Plus:
      case Action::Minus:
        ref.operate(before.d, action == Action::Plus ? Op::Plus : Op::Minus);
        break;
      case Action::Times:
      case Action::Divide:
        ref.scaleStep(before.d, action == Action::Times ? Scale::Times : Scale::Divide);
        break;
      case Action::Sum:
        ref.sum(before.d);
        break;
      case Action::Clear:
        ref.clear();
        ref.expect.changes = true;
        break;
      default:
        break;
    }
    const auto& e = ref.expect;
    const Ctl input = inputField();
    ref.resultStands(action == Action::Sum && view.messages.empty() && s.d.caption[ix(input)] != kNegativeTime,
                     s == before);
    if (e.unknown) {
      resync();
      return;
    }
    auto near = [&](double got, double want, double tol) { return std::fabs(got - want) <= tol; };

    if (input != ref.input) broken("reference: another input field");
    if (s.v.unit() != &unit(ref.unitId)) broken("reference: another unit");
    if (s.v.pending != ref.pending) broken("reference: another pending operator");
    if (s.v.scale != ref.scale) broken("reference: another pending \"×\" or \"÷\"");
    if (s.v.lock != kPatterns[static_cast<std::size_t>(ref.lock)]) broken("reference: another key lock");
    if (e.changes) {
      if (!near(s.v.dblSeconds, ref.operand, e.tolerance + 1)) broken("reference: another operand in seconds");
      if (!near(s.v.dblSeconds1, ref.acc, e.tolerance)) broken("reference: another result in seconds");
      if (!near(s.v.dblTerm, ref.term, e.tolerance + 1e-12 * std::fabs(ref.term)))
        broken("reference: another duration for \"×\" or \"÷\"");
    } else if (s.v.dblSeconds != before.v.dblSeconds || s.v.dblSeconds1 != before.v.dblSeconds1) {
      broken("reference: seconds changed by an operation it refuses");
    }
    if (e.decimalValue) {
      const auto shown = refNumber(s.d.caption[ix(Ctl::lblInputDecimal)]);
      if (!shown || !near(*shown, *e.decimalValue, e.tolerance + 1e-13 * std::fabs(*e.decimalValue) + 1e-300))
        broken("reference: the decimal field shows another value");
    }
    if (e.fieldsValue) {
      const auto shown = refFields(s.d);
      // The program rounds its own product of the value and the unit, which may differ in the last place.
      if (!shown || !near(shown->v, *e.fieldsValue, e.tolerance + 1))
        broken("reference: the time fields show another value");
    }
    if (e.unchanged && !(s == before)) broken("reference: changed by an operation it refuses");
    if (e.warning && (view.messages.size() != 1 || view.messages.front().text != e.warning))
      broken("reference: a refusal without its warning");
    if ((action == Action::PasteDuration || action == Action::PasteSum) && !e.warning && !view.messages.empty())
      broken("reference: a warning for a duration it takes");
    if (e.negativeIn && s.d.caption[ix(*e.negativeIn)] != kNegativeTime)
      broken("reference: a negative result not shown as such");
    if (const char* what = clearedOrPastedFault(before, s)) broken(what);
    resync();
  }

  // The fields an operation cleared, and what a paste took, against the
  // reference; nullptr when they agree.
  const char* clearedOrPastedFault(const State& before, const State& s) const {
    const auto& e = ref.expect;
    const Ctl input = inputField();
    if (e.factorCleared) {
      if (s.d.caption[ix(input)] != u"0") return "reference: the field for the factor not cleared";
      if (input != Ctl::lblHhmmss && s.d.caption[ix(Ctl::lblHhmmss)] != u"00:00:00")
        return "reference: the time field not cleared after its duration";
      if (e.operandFromTime)
        for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays})
          if (c != input && s.d.caption[ix(c)] != u"0") return "reference: a count field not cleared after its operand";
    }
    if (e.newValue) {
      if (s.d.caption[ix(input)] != *e.newValue) return "reference: typing after a result did not start a new value";
      if (input != Ctl::lblHhmmss && s.d.caption[ix(Ctl::lblHhmmss)] != u"00:00:00")
        return "reference: the time text kept after a new value started";
      if (e.operandFromTime)
        for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays})
          if (c != input && s.d.caption[ix(c)] != u"0")
            return "reference: a count field kept after a new value started";
    } else if (e.zeroedOperand) {
      if (s.d.caption[ix(Ctl::lblHhmmss)] != u"00:00:00" ||
          (*e.zeroedOperand != Ctl::lblHhmmss && s.d.caption[ix(*e.zeroedOperand)] != u"0"))
        return "reference: the operand's field not cleared";
      if (e.operandFromTime)
        for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays})
          if (s.d.caption[ix(c)] != u"0") return "reference: a count field not cleared after its operand";
    }
    if (action == Action::Paste) {
      const TextView text = trimmedBlanks(view.clipboard);
      bool acceptable = text.size() <= kPasteLimit;
      if (acceptable && ref.scale != Scale::None)
        acceptable = refNumber(text) && !text.starts_with(u'-');  // a factor: any number not below 0
      else if (acceptable && input == Ctl::lblHhmmss)
        acceptable = refTime(text).has_value();
      else if (acceptable)
        acceptable = refNumber(text) && !(ref.unitId == UnitId::Second && text.find(u',') != TextView::npos);
      // A number the field reads as 2^53 seconds or more: refused with its warning.
      bool large = false, edge = false;
      if (acceptable && input != Ctl::lblHhmmss && ref.scale == Scale::None) {
        State pasted = before;
        pasted.d.caption[ix(input)] = Text(text);
        const double seconds = shownSeconds(pasted, input);
        large = !(seconds < kExact * (1 + 1e-12));
        edge = !large && seconds >= kExact * (1 - 1e-12);
      }
      const Text& now = s.d.caption[ix(input)];
      if (!edge) {
        if (acceptable && !large && now != text) return "reference: paste refused an acceptable text";
        if ((!acceptable || large) && now != before.d.caption[ix(input)])
          return "reference: paste took a text it should refuse";
        if (large != (view.messages.size() == 1 && view.messages.front().text == kTooLarge))
          return "reference: a paste too large without its warning, or the warning without one";
      }
    }
    return nullptr;
  }

  // The reference takes the program's state: after each comparison, and after
  // an undo or redo that UndoCheck found to restore a state already checked.
  void resync() {
    const WindowState& s = form.state();
    std::size_t lock = 0;
    while (lock + 1 < std::size(kPatterns) && s.lock != kPatterns[lock]) ++lock;
    ref.adopt(s, static_cast<Lock>(lock));
  }

  static Kind keyKind(std::int16_t code, std::int16_t shift) {
    if ((code >= vk::Digit0 && code <= vk::Digit9) || (code >= vk::Numpad0 && code <= vk::Numpad9) ||
        code == vk::Comma || code == vk::Decimal || code == vk::Back || code == vk::Delete ||
        (code == vk::Shift && shift == kShiftMask))
      return Kind::Edit;
    if (code == vk::Escape) return Kind::Clear;
    if (code == vk::F2 || code == vk::Tab || code == vk::Add || code == vk::Subtract || code == vk::Separator ||
        code == vk::Multiply || code == vk::Divide)
      return Kind::Numbers;
    return Kind::Quiet;  // F1 and everything outside the key table
  }

  // After one operation: `before` is the state it started from.
  void check(int step, Kind k, const State* before = nullptr, std::optional<Ctl> editTarget = {}) {
    const State s = state();
    const Display& d = s.d;
    auto broken = [&](const char* what) { fail(step, what, s); };

    // The view throws, and so ends the run, when the focus goes to a disabled button.
    const bool reads = k == Kind::Numbers || k == Kind::Paste || k == Kind::PasteDuration;
    for (const auto& m : view.messages)
      if (m.title != u"Warnung" ||
          (m.text != kNotATime && m.text != kTooManyCommas && (k != Kind::PasteDuration || m.text != kNotADuration) &&
           (!reads || m.text != kTooLarge) && (k != Kind::Numbers || m.text != kDivisionByZero) &&
           (action != Action::PasteSum || (m.text != kTooManyLines && !m.text.starts_with(u"Zeile ")))))
        broken("a message other than the warnings of the operation");
    // Whatever was typed, read, pasted or computed: the window holds no value
    // it cannot hold to the second, and shows none it wrote itself.
    if (!(std::fabs(s.v.dblSeconds) < kExact && std::fabs(s.v.dblSeconds1) < kExact))
      broken("a seconds value of 2^53 or more held");
    if (reads)
      for (Ctl c : kFields)
        if (view.written.test(ix(c)) && !takesFactor(s, c) && shownSeconds(s, c) >= kExact)
          broken("a value of 2^53 seconds or more shown");
    if (!std::isfinite(s.v.dblSeconds) || !std::isfinite(s.v.dblSeconds1)) broken("seconds value not finite");
    if (s.v.blnDisplaychange != kFalse) broken("blnDisplaychange left True");
    // The window shows the state, whatever ran; the checks below read either.
    if (d != displayOf(s.v)) broken("the window does not show the program's state");

    int highlighted = 0;
    for (Ctl c : kFields) {
      if (d.color[ix(c)] == kWindowBackground)
        ++highlighted;
      else if (d.color[ix(c)] != kButtonFace)
        broken("a field neither highlighted nor plain");
    }
    if (highlighted != 1) broken("not exactly one field highlighted");
    const Ctl input = inputField();
    if (d.color[ix(input)] != kWindowBackground) broken("the input field is not the highlighted one");

    const Color panel = input == Ctl::lblInputDecimal ? kWindowBackground : kButtonFace;
    if (d.color[ix(Ctl::lblUnit)] != panel) broken("unit panel colour does not follow the input field");
    for (Ctl c : kIndicators)
      if (d.color[ix(c)] != panel) broken("indicator colour does not follow the input field");

    const Unit* u = s.v.unit();
    if (!u) broken("unit code not one of the seven");
    // While a factor is entered the panel names it, and no unit shows.
    const bool factor = s.v.scale != Scale::None;
    int shown = 0;
    for (Ctl c : kIndicators) shown += d.visible[ix(c)] == kTrue;
    if (factor ? shown != 0 : (shown != 1 || d.visible[ix(indicatorOf(u->id))] != kTrue))
      broken("visible indicator is not the one of the unit code");
    if (d.caption[ix(Ctl::lblUnit)].empty() == factor) broken("the unit panel does not say that a factor is entered");

    bool known = false;
    for (const KeyPattern& p : kPatterns) known = known || (s.v.lock == p && (factor || lockMatches(d, p)));
    if (!known) broken("key lock in none of the five patterns");
    // A factor: digits, the comma and the operators; no colon, unit or field step.
    if (factor && !lockMatches(d, {kTrue, kFalse, kFalse, kTrue, kFalse, kFalse, kTrue}))
      broken("the keypad does not take a factor");
    if (d.enabled[ix(Ctl::btnClearext)] != kTrue || d.enabled[ix(Ctl::btnBack)] != kTrue) broken("CE or back disabled");
    for (std::size_t c = ix(Ctl::btnUnit); c < kCtlCount; ++c)
      if (d.color[c] != kButtonFace) broken("a button kept its press flash colour");

    for (const Text& t : d.caption)
      if (containsNonFinite(t)) broken("inf or nan in a field");

    if (k == Kind::Clear && !(s == start)) broken("CE did not give the start state");
    if (!before) return;

    // Program writes from non-negative values and checked pastes are vouched
    // for; entry editing and writes from a negative value are not.
    const bool vouched = k == Kind::Paste || (k != Kind::Edit && s.v.dblSeconds >= 0 && s.v.dblSeconds1 >= 0);
    for (Ctl c : kFields)
      if (view.written.test(ix(c))) unvouched.set(ix(c), !vouched);
    if (const char* what = unreadableAfterNumbers(k, s, *before, static_cast<int>(view.messages.size()), unvouched))
      broken(what);

    // A warning leaves every state as it was.
    if (!view.messages.empty() && !(s == *before)) broken("state changed by an operation that warned");

    // Whatever changes the window ends a result's standing; only "=" sets it.
    State was = *before;
    if (!s.v.resultShown) was.v.resultShown = false;
    if (s.v.resultShown && !before->v.resultShown && action != Action::Sum) broken("a result standing after no \"=\"");
    if (const char* what = kindFault(k, s, was, editTarget, before->v.resultShown)) broken(what);
  }

  // What the operation of kind `k` did beyond what it may, from `before` to
  // `s`; nullptr when nothing. `afterResult`: a result stood before it.
  const char* kindFault(Kind k, const State& s, const State& before, std::optional<Ctl> editTarget,
                        bool afterResult) const {
    const Display& d = s.d;
    const Ctl input = inputField();
    switch (k) {
      case Kind::Edit: {
        // After a result, the first digit or comma also clears what "+" would.
        std::bitset<kCtlCount> own;
        if (editTarget) own.set(ix(*editTarget));
        if (afterResult && s != before)
          for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays, Ctl::lblHhmmss}) own.set(ix(c));
        if (!sameExceptCaptions(s, before, own)) return "entry editing changed more than its field's text";
        break;
      }
      case Kind::Paste: {
        if (!sameExceptCaption(s, before, input)) return "paste changed more than the input field's text";
        if (s != before && !isReadable(input, d.caption[ix(input)], takesFactor(s, input)))
          return "paste put in a text its check refuses";
        break;
      }
      case Kind::PasteDuration: {
        // The decimal field alone, or all five time fields, written readable.
        std::bitset<kCtlCount> own;
        for (Ctl c : kFields)
          if ((input == Ctl::lblInputDecimal) == (c == Ctl::lblInputDecimal)) own.set(ix(c));
        if (!sameExceptCaptions(s, before, own)) return "duration paste changed more than the input field's value";
        // A factor takes no duration: nothing is written then.
        if (view.messages.empty() && before.d.caption[ix(input)] != kNegativeTime && before.v.scale == Scale::None)
          for (Ctl c : kFields) {
            if (view.written.test(ix(c)) && !own.test(ix(c))) return "duration paste wrote other fields than its own";
            if (own.test(ix(c)) && (d.caption[ix(c)] == kNegativeTime || !isWrittenText(c, d.caption[ix(c)])))
              return "duration paste wrote a text the reading rule cannot read";
          }
        break;
      }
      case Kind::Copy:
        if (!(s == before)) return "copy changed the window";
        if (view.clipboard != d.caption[ix(input)]) return "copy did not put the input field's text";
        break;
      case Kind::Quiet:
        if (!(s == before)) return "an operation without effect changed the window";
        break;
      case Kind::Numbers:
      case Kind::Clear: {
        // What these operations write must be readable by the next one.
        for (Ctl c : kFields)
          if (view.written.test(ix(c)) &&
              !(takesFactor(s, c) ? isNumeric(d.caption[ix(c)]) : isWrittenText(c, d.caption[ix(c)])))
            return "an operation wrote a text the reading rule cannot read";
        // After a complete rewrite (the unit step, a result, "CE"; the view
        // gets only the texts that changed), or after the field step has read
        // all five time fields back into the decimal field, every field is
        // readable.
        const bool all = view.messages.empty() && s != before && s.v.dblSeconds1 >= 0 &&
                         (action == Action::Unit || action == Action::Sum || action == Action::Clear);
        const bool backToDecimal =
            before.d.color[ix(Ctl::lblHhmmss)] == kWindowBackground && input == Ctl::lblInputDecimal;
        if (all || backToDecimal)
          for (Ctl c : kFields)
            if (d.caption[ix(c)] == kNegativeTime || !isWrittenText(c, d.caption[ix(c)]))
              return "a field unreadable right after the display was rewritten";
        break;
      }
      case Kind::Other:
        break;
    }
    return nullptr;
  }

  MemoryView view;
  frmMain form{view, view};
  State start;
  Kind kind = Kind::Quiet;
  FieldSet unvouched;
  Action action = Action::None;
  std::optional<char16_t> typed;  // the digit or comma the last operation typed
  Reference ref;
  bool trace = std::getenv("TIVARO_FUZZ_TRACE") != nullptr;  // each step's action and decimal field
};

std::int16_t keyFor(std::uint8_t x) {
  if (x >= '0' && x <= '9') return static_cast<std::int16_t>(vk::Digit0 + (x - '0'));
  switch (x) {
    case ',':
      return vk::Comma;
    case '.':
      return vk::Decimal;
    case ':':
      return vk::Shift;
    case '+':
      return vk::Add;
    case '-':
      return vk::Subtract;
    case '*':
      return vk::Multiply;
    case '/':
      return vk::Divide;
    case '=':
      return vk::Separator;
    case 'U':
      return vk::F2;
    case 'T':
      return vk::Tab;
    case 'C':
      return vk::Delete;
    case 'E':
      return vk::Escape;
    case 'B':
      return vk::Back;
    case 'H':
      return vk::F1;
    default:
      return x;
  }
}

std::optional<Ctl> buttonFor(std::uint8_t x) {
  if (x >= '0' && x <= '9') return btnLetter(x - '0');
  switch (x) {
    case ',':
      return Ctl::btnDecimalpoint;
    case ':':
      return Ctl::btnDoublepoint;
    case '+':
      return Ctl::btnOperat1;
    case '-':
      return Ctl::btnOperat2;
    case '=':
      return Ctl::btnSum;
    case 'U':
      return Ctl::btnUnit;
    case 'T':
      return Ctl::btnTab;
    case 'C':
      return Ctl::btnClear;
    case 'E':
      return Ctl::btnClearext;
    case 'B':
      return Ctl::btnBack;
    default:
      return std::nullopt;
  }
}

Kind clickKind(Ctl c) {
  switch (c) {
    case Ctl::btnClearext:
      return Kind::Clear;
    case Ctl::btnUnit:
    case Ctl::btnTab:
    case Ctl::btnOperat1:
    case Ctl::btnOperat2:
    case Ctl::btnSum:
      return Kind::Numbers;
    default:
      return Kind::Edit;
  }
}

// Undo and redo, checked from outside: every operation that changed what the
// harness sees is one step back to exactly the state before it, undo then redo
// is the identity, and so is redo then undo. The history lines count as state.
class UndoCheck {
 public:
  struct Full {
    State s;
    std::deque<HistoryLine> lines;
    FieldSet unvouched;  // the harness's note on the texts, not state of the window
    bool operator==(const Full& o) const { return s == o.s && lines == o.lines; }
  };

  explicit UndoCheck(Run& run) : run_(run) {}

  Full full() const { return {run_.state(), run_.form.history().lines(), run_.unvouched}; }

  // After an ordinary operation that started from `before`.
  void operation(const Full& before) {
    if (full() == before) return;
    undo_.push_back(before);
    if (undo_.size() > UndoStack::kDepth) undo_.pop_front();
    redo_.clear();
  }

  // Both give the note on the texts of the state they restored: a text typed
  // and restored is no more readable than it was.
  std::optional<FieldSet> undo(int step) { return move(step, kUndo, undo_, redo_); }
  std::optional<FieldSet> redo(int step) { return move(step, kRedo, redo_, undo_); }

 private:
  // Undo and redo mirror each other: one goes to the last state of `ahead`
  // and files the state it left in `behind`.
  struct Way {
    bool (frmMain::*offered)() const;
    void (frmMain::*go)();
    void (frmMain::*back)();
    const char* offer;      // the menu item's enabling is wrong
    const char* idle;       // nothing to do, yet the window changed
    const char* wrong;      // the state it went to is not the one recorded
    const char* thereBack;  // go then back is not the identity
    const char* backThere;  // back then go is not the identity
  };
  static constexpr Way kUndo{&frmMain::canUndo,
                             &frmMain::mnueditundo_Click,
                             &frmMain::mnueditredo_Click,
                             "undo offered without a step, or refused with one",
                             "undo with nothing to undo changed the window",
                             "undo did not give the state before the last operation",
                             "undo then redo is not the identity",
                             "redo then undo is not the identity"};
  static constexpr Way kRedo{&frmMain::canRedo,
                             &frmMain::mnueditredo_Click,
                             &frmMain::mnueditundo_Click,
                             "redo offered without a step, or refused with one",
                             "redo with nothing to redo changed the window",
                             "redo did not give the state undo left",
                             "redo then undo is not the identity",
                             "undo then redo is not the identity"};

  std::optional<FieldSet> move(int step, const Way& way, std::deque<Full>& ahead, std::deque<Full>& behind) {
    frmMain& form = run_.form;
    if ((form.*way.offered)() != !ahead.empty()) fail(step, way.offer);
    const Full now = full();
    (form.*way.go)();
    if (ahead.empty()) {
      if (!(full() == now)) fail(step, way.idle);
      return std::nullopt;
    }
    const Full there = full();
    if (!(there == ahead.back()) && !(there.s == ahead.back().s && there.lines.size() >= History::kMaxLines))
      fail(step, way.wrong);
    (form.*way.back)();
    if (!(full() == now)) fail(step, way.thereBack);
    (form.*way.go)();
    if (!(full() == there)) fail(step, way.backThere);
    const FieldSet restored = ahead.back().unvouched;
    behind.push_back(now);
    ahead.pop_back();
    return restored;
  }

  void fail(int step, const char* what) const { ::fail(step, what, run_.state()); }

  Run& run_;
  std::deque<Full> undo_, redo_;
};

// The clipboard's text from the input at `p` up to `end` (or the input's
// end), which `p` passes.
Text clipboardText(const std::uint8_t* data, std::size_t size, std::size_t& p, std::uint8_t end) {
  std::size_t stop = p;
  while (stop < size && data[stop] != end) ++stop;
  Text text = fromUtf8(std::string_view(reinterpret_cast<const char*>(data + p), stop - p));
  p = stop < size ? stop + 1 : stop;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  UndoCheck undo(run);
  std::int16_t shift = 0;
  int step = 0;
  for (std::size_t p = 0; p < size;) {
    const std::uint8_t op = data[p++];
    if (op == 'z' || op == 'y') {
      run.view.beginStep();
      ++step;
      const auto notes = op == 'z' ? undo.undo(step) : undo.redo(step);
      run.check(step, Kind::Other);
      if (notes) run.unvouched = *notes;
      run.resync();
      // A state checked before: whether a result stood there is the program's word.
      run.ref.afterResult = run.form.state().resultShown;
      continue;
    }
    const UndoCheck::Full beforeAll = undo.full();
    const State before = run.state();
    const Ctl input = run.inputField();
    std::optional<Ctl> editTarget = input;
    run.view.beginStep();
    run.action = Action::None;
    run.typed.reset();

    if (auto b = buttonFor(op)) {
      if (*b == Ctl::btnDoublepoint) editTarget = Ctl::lblHhmmss;
      run.click(*b, clickKind(*b));
    } else if (op == '!' || op == '#') {
      if (p >= size) break;
      const std::uint8_t x = data[p++];
      if (op == '!' && x == 'R') {
        if (run.enter() == Ctl::btnDoublepoint) editTarget = Ctl::lblHhmmss;
        shift = 0;
        run.check(++step, run.kind, &before, editTarget);
        run.checkReference(step, before);
        undo.operation(beforeAll);
        continue;
      }
      const std::int16_t code = op == '!' ? keyFor(x) : std::int16_t{x};
      const std::int16_t s = (op == '!' && x == ':') ? kShiftMask : shift;
      if (code == vk::Shift && s == kShiftMask) editTarget = Ctl::lblHhmmss;
      run.key(code, s);
      shift = 0;
    } else if (op == '^') {
      if (p >= size) break;
      shift = static_cast<std::int16_t>(data[p++] & 7);
      continue;
    } else if (op == '*' || op == '/') {
      run.kind = Kind::Numbers;
      run.action = op == '*' ? Action::Times : Action::Divide;
      run.form.run(op == '*' ? Command::Multiply : Command::Divide);
    } else if (op == 'c') {
      run.kind = Kind::Copy;
      run.form.mnueditcopy_Click();
    } else if (op == 'v' || op == 'V') {
      if (op == 'v') run.view.clipboard = clipboardText(data, size, p, '\n');
      run.kind = Kind::Paste;
      run.action = Action::Paste;
      run.form.mnueditpaste_Click();
    } else if (op == 'd' || op == 'D') {
      if (op == 'd') run.view.clipboard = clipboardText(data, size, p, '\n');
      run.kind = Kind::PasteDuration;
      run.action = Action::PasteDuration;
      run.form.mnueditpasteduration_Click();
    } else if (op == 's' || op == 'S') {
      if (op == 's') run.view.clipboard = clipboardText(data, size, p, 0);  // a column: lines up to a NUL
      // Written as a duration paste writes; checked as one.
      run.kind = Kind::PasteDuration;
      run.action = Action::PasteSum;
      run.form.mnueditpastesum_Click();
    } else if (op == 'i') {
      run.kind = Kind::Other;
      run.form.mnuinfo_Click();
      run.form.Activate();
    } else if (op == 'h') {
      run.kind = Kind::Quiet;
      run.form.mnuhelphelp_Click();
    } else {
      continue;
    }
    run.check(++step, run.kind, &before, editTarget);
    run.checkReference(step, before);
    undo.operation(beforeAll);
  }
  run.form.Unload();
  return 0;
}
