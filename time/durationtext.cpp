// SPDX-License-Identifier: GPL-3.0-or-later
#include "durationtext.h"

#include <cmath>

#include "breakdown.h"
#include "exact.h"

namespace tivaro {
namespace {

// A word is compared with a whole run of letters, never with a prefix, so "m", "min" and "mon" do
// not get in each other's way and the order of the entries is free.
struct UnitWord {
  TextView word;  // lower case
  UnitId unit;
  bool dot;  // an abbreviation that may end in "."
};

// Besides the German names of the unit table: abbreviations and English words.
// clang-format off
constexpr UnitWord kUnitWords[] = {
    {u"sek", UnitId::Second, true},  {u"s", UnitId::Second, false},    {u"second", UnitId::Second, false},
    {u"seconds", UnitId::Second, false}, {u"sec", UnitId::Second, true}, {u"secs", UnitId::Second, true},
    {u"min", UnitId::Minute, true},  {u"m", UnitId::Minute, false},    {u"minutes", UnitId::Minute, false},
    {u"mins", UnitId::Minute, true},
    {u"std", UnitId::Hour, true},    {u"h", UnitId::Hour, false},      {u"hour", UnitId::Hour, false},
    {u"hours", UnitId::Hour, false}, {u"hr", UnitId::Hour, true},      {u"hrs", UnitId::Hour, true},
    {u"t", UnitId::Day, false},      {u"d", UnitId::Day, false},       {u"day", UnitId::Day, false},
    {u"days", UnitId::Day, false},
    {u"wo", UnitId::Week, true},     {u"w", UnitId::Week, false},      {u"week", UnitId::Week, false},
    {u"weeks", UnitId::Week, false},
    {u"mon", UnitId::Month, true},   {u"month", UnitId::Month, false}, {u"months", UnitId::Month, false},
    {u"j", UnitId::Year, false},     {u"a", UnitId::Year, false},      {u"y", UnitId::Year, false},
    {u"year", UnitId::Year, false},  {u"years", UnitId::Year, false},
};
// clang-format on

struct Designator {
  char16_t letter;
  UnitId unit;
};
// In their required order; "m" is a month before "T" and a minute after it.
constexpr Designator kIsoDate[] = {
    {u'y', UnitId::Year}, {u'm', UnitId::Month}, {u'w', UnitId::Week}, {u'd', UnitId::Day}};
constexpr Designator kIsoTime[] = {{u'h', UnitId::Hour}, {u'm', UnitId::Minute}, {u's', UnitId::Second}};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A lower-case word against an ASCII name in any case.
bool sameLetters(TextView lower, std::string_view name) {
  // Equal lengths are required first, which also keeps `lower[k]` in range in the loop.
  if (lower.size() != name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const char c = name[k] >= 'A' && name[k] <= 'Z' ? static_cast<char>(name[k] - 'A' + 'a') : name[k];
    if (lower[k] != static_cast<char16_t>(c)) return false;
  }
  return true;
}
bool isLetter(char16_t c) { return c >= u'a' && c <= u'z'; }
bool isMark(char16_t c) { return c == u',' || c == u'.'; }

// `intDigits` and `plainDigits` let `sum` tell a bare "30" from "30,0", "3e1" or "030" when it
// ends a sum without a unit.
struct Number {
  double value;
  std::size_t intDigits;
  bool plainDigits;  // no mark, no exponent
};

// A cursor `i_` moves forward over text that must already be in lower case. The reader holds a
// view, so that text must outlive it, and one reader serves one call of `iso` or `sum`, since the
// cursor is not reset.
class Reader {
 public:
  explicit Reader(TextView s) : s_(s) {}

  std::optional<double> iso() {
    ++i_;  // the "p"
    double total = 0;
    bool any = false;
    if (!isoPart(kIsoDate, total, any)) return std::nullopt;
    // `isoPart` succeeds at the end of the text or at a "t", so a "t" here opens the time part. It
    // must hold at least one number: "p1dt" and "pt" are refused.
    if (peek() == u't') {
      ++i_;
      bool anyTime = false;
      if (!isoPart(kIsoTime, total, anyTime) || !anyTime) return std::nullopt;
      any = true;
    }
    if (!any || !atEnd()) return std::nullopt;
    return total;
  }

  // Each round takes a number with its unit, or a clock time that must end the text. "1h30m" runs
  // through twice: 3600, then 3600 + 1800 = 5400.
  std::optional<double> sum(const Unit& currentUnit) {
    double total = 0;
    bool any = false, joined = false;
    UnitId last = UnitId::Second;
    for (;;) {
      if (digitRunEndsInColon()) {  // alone h:mm or h:mm:ss, after a sum only h:mm:ss
        // The short form is allowed only while nothing has been summed: "1:30" is 5400 s, but "2
        // tage 1:30" is refused.
        const auto clock = colonTime(!any);
        if (!clock || !atEnd()) return std::nullopt;
        return total + *clock;
      }
      const auto n = number(true);
      if (!n) return std::nullopt;
      skipBlanks();
      if (atEnd()) {
        // A lone number has no unit of its own, so the current one applies; after a sum has begun,
        // that unit is not used.
        if (!any) return toSeconds(n->value, currentUnit);
        // "1h 30", "2m30": the next smaller unit, as time trackers write it.
        const bool bare = !joined && n->plainDigits && n->intDigits <= 2 && n->value < 60;
        // "1h 30" gives 3600 + 30 × 60 = 5400. After any unit but hour or minute, a bare number is
        // refused.
        if (bare && last == UnitId::Hour) return total + toSeconds(n->value, unit(UnitId::Minute));
        if (bare && last == UnitId::Minute) return total + n->value;
        return std::nullopt;
      }
      const auto u = unitWord();
      if (!u) return std::nullopt;
      total += toSeconds(n->value, unit(*u));
      any = true;
      last = *u;
      skipBlanks();
      if (atEnd()) return total;
      // Set anew for each gap between parts: "1h und 30" is refused because a joining word or
      // comma calls for a number with a unit or a clock time.
      joined = false;
      if (peek() == u',') {
        ++i_;
        // Without the blank the comma could be a decimal mark, as in "1h,5m". At the end of the
        // text `peek` gives a null character, so a trailing comma is refused as well.
        if (!isBlank(peek())) return std::nullopt;
        joined = true;
      } else if (const TextView w = letterRun(); w == u"und" || w == u"and") {
        i_ += w.size();
        joined = true;
      }
      skipBlanks();
      // Reached at the end only after a joining word or comma, as in "1h und": the part it
      // announces is absent.
      if (atEnd()) return std::nullopt;
    }
  }

 private:
  bool atEnd() const { return i_ == s_.size(); }
  // Past the end this gives a null character, which is no digit, letter, mark or blank, so callers
  // can look ahead without checking the length.
  char16_t peek(std::size_t k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : u'\0'; }

  void skipBlanks() {
    while (!atEnd() && isBlank(s_[i_])) ++i_;
  }

  TextView letterRun() const {
    std::size_t j = i_;
    while (j < s_.size() && isLetter(s_[j])) ++j;
    return s_.substr(i_, j - i_);
  }

  // Looks ahead without moving the cursor, so `number` or `colonTime` can then start at the first
  // digit.
  bool digitRunEndsInColon() const {
    std::size_t j = i_;
    while (j < s_.size() && isDigit(s_[j])) ++j;
    return j > i_ && j < s_.size() && s_[j] == u':';
  }

  // Digits with at most one decimal mark and, for sums and plain numbers, an
  // exponent as the writing rule writes it.
  std::optional<Number> number(bool exponent) {
    const std::size_t start = i_;
    while (isDigit(peek())) ++i_;
    const std::size_t intDigits = i_ - start;
    char16_t mark = 0;
    std::size_t fracDigits = 0;
    // A mark belongs to the number only when a digit follows. In "1h, 30m" or "2 std. 5 min" it is
    // left to the caller, while ",5" is read with no whole digits.
    if (isMark(peek()) && isDigit(peek(1))) {
      mark = peek();
      ++i_;
      for (; isDigit(peek()); ++i_) ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (isMark(peek()) && isDigit(peek(1))) return std::nullopt;  // "1.234,5", "1,2,3", "1.500.000"
    bool hasExponent = false;
    if (exponent && peek() == u'e') {
      const std::size_t k = (peek(1) == u'+' || peek(1) == u'-') ? 2 : 1;
      // An "e" without digits behind it stays unread, and the cursor does not move past it.
      if (isDigit(peek(k))) {
        i_ += k;
        while (isDigit(peek())) ++i_;
        hasExponent = true;
      }
    }
    // "1.500" is refused, while "0.500", "1.50", "1,500" and "1234.500" are read as decimals.
    if (mark == u'.' && !hasExponent && fracDigits == 3 && intDigits >= 1 && intDigits <= 3 && s_[start] != u'0')
      return std::nullopt;  // could be a German thousands point
    // `readNumber` knows the comma as its only decimal mark, so a point is rewritten in a copy.
    Text t(s_.substr(start, i_ - start));
    for (char16_t& c : t)
      if (c == u'.') c = u',';
    const auto value = readNumber(t);
    if (!value) return std::nullopt;
    return Number{*value, intDigits, mark == 0 && !hasExponent};
  }

  std::optional<UnitId> unitWord() {
    // The cursor moves only on a match. The unit table is asked first, then the list of further
    // words.
    const TextView w = letterRun();
    for (const Unit& u : unitTable()) {
      if (!sameLetters(w, u.singular) && !sameLetters(w, u.plural)) continue;
      i_ += w.size();
      return u.id;
    }
    for (const UnitWord& u : kUnitWords) {
      if (u.word != w) continue;
      i_ += w.size();
      if (u.dot && peek() == u'.') ++i_;
      return u.unit;
    }
    return std::nullopt;
  }

  // Two digits below 60, as minutes and seconds are written.
  std::optional<double> sixtieth() {
    // A third digit is refused too, so "1:300" is not read as 1:30 with a digit left over.
    if (!isDigit(peek()) || !isDigit(peek(1)) || isDigit(peek(2))) return std::nullopt;
    const double v = (peek() - u'0') * 10 + (peek(1) - u'0');
    i_ += 2;
    if (v >= 60) return std::nullopt;
    return v;
  }

  // A decimal fraction, if one follows.
  double fraction() {
    if (!isMark(peek()) || !isDigit(peek(1))) return 0;
    Text t = u"0,";
    for (++i_; isDigit(peek()); ++i_) t.push_back(peek());
    return readNumber(t).value_or(0);
  }

  // Call it only when `digitRunEndsInColon` is true: the colon is stepped over unchecked. Hours
  // have no upper bound, so "25:00:00" is 90000 s.
  std::optional<double> colonTime(bool shortForm) {
    const std::size_t start = i_;
    while (isDigit(peek())) ++i_;
    const auto hours = readNumber(s_.substr(start, i_ - start));
    ++i_;  // the ":"
    const auto minutes = sixtieth();
    if (!hours || !minutes) return std::nullopt;
    double seconds = toSeconds(*hours, unit(UnitId::Hour));
    if (peek() != u':') {
      if (!shortForm) return std::nullopt;
      // In the short form a fraction is part of a minute: "1:30,5" is 3600 + 30.5 × 60 = 5430 s.
      // In the long form it is part of a second.
      return seconds + toSeconds(*minutes + fraction(), unit(UnitId::Minute));
    }
    ++i_;
    const auto secs = sixtieth();
    if (!secs) return std::nullopt;
    return seconds + toSeconds(*minutes, unit(UnitId::Minute)) + *secs + fraction();
  }

  template <std::size_t N>
  bool isoPart(const Designator (&designators)[N], double& total, bool& any) {
    // Index of the first designator still allowed. The search starts here, so a repeated or
    // misplaced letter runs to N and is refused: after "1d" in the date part, nothing more can
    // match.
    std::size_t next = 0;
    while (!atEnd() && peek() != u't') {
      if (!isDigit(peek())) return false;
      const auto n = number(false);
      if (!n) return false;
      std::size_t k = next;
      while (k < N && designators[k].letter != peek()) ++k;
      if (k == N) return false;
      ++i_;
      next = k + 1;
      total += toSeconds(n->value, unit(designators[k].unit));
      any = true;
    }
    return true;
  }

  TextView s_;
  std::size_t i_ = 0;
};

}  // namespace

bool fieldsCanHold(double seconds, const Unit& currentUnit) {
  // Seconds skip the conversion, so the value checked is exactly the one given.
  const double value = currentUnit.id == UnitId::Second ? seconds : fromSeconds(seconds, currentUnit);
  return exactDecimalText(value, currentUnit, seconds) && breakdownReadsBack(seconds);
}

namespace {

// `tooLarge` is only ever set here, never cleared, so the caller must start it at false and can
// pass it for both halves of a result line.
std::optional<double> parseOne(TextView text, const Unit& currentUnit, bool& tooLarge) {
  text = trimBlanks(text);
  if (text.empty()) return std::nullopt;
  Text lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');

  Reader r(lower);
  const auto seconds = lower.front() == u'p' ? r.iso() : r.sum(currentUnit);
  // Written as a negated comparison so that a NaN is refused along with negative values.
  if (!seconds || !(*seconds >= 0)) return std::nullopt;
  // Rounding comes before the limit and field checks, so both judge the whole seconds that are
  // returned.
  const double whole = roundHalfEven(*seconds);
  if (!isExactSeconds(whole)) {  // an infinite product included
    tooLarge = true;
    return std::nullopt;
  }
  if (!fieldsCanHold(whole, currentUnit)) return std::nullopt;
  return whole;
}

// A result line of the history: "= <value> <unit>  |  <breakdown>". Both
// halves must read, to the same seconds.
std::optional<double> parseText(TextView text, const Unit& currentUnit, bool& tooLarge) {
  // The length is taken before trimming, so blanks count towards the limit.
  if (text.size() > kMaxDurationTextLength) return std::nullopt;
  std::size_t first = 0;
  while (first < text.size() && isBlank(text[first])) ++first;
  // The "=" may also stand before a text without a bar: "= 2h" reads as "2h".
  if (first < text.size() && text[first] == u'=') text.remove_prefix(first + 1);
  const std::size_t bar = text.find(u'|');
  if (bar == TextView::npos) return parseOne(text, currentUnit, tooLarge);
  if (text.find(u'|', bar + 1) != TextView::npos) return std::nullopt;
  const auto decimal = parseOne(text.substr(0, bar), currentUnit, tooLarge);
  const auto breakdown = parseOne(text.substr(bar + 1), currentUnit, tooLarge);
  // Two halves that disagree say nothing for sure.
  if (!decimal || !breakdown || *decimal != *breakdown) return std::nullopt;
  return breakdown;
}

}  // namespace

std::optional<double> parseDuration(TextView text, const Unit& currentUnit, bool* tooLarge) {
  bool large = false;
  const auto seconds = parseText(text, currentUnit, large);
  // Written on every call when given, false included, so the caller's earlier value does not
  // linger.
  if (tooLarge) *tooLarge = !seconds && large;
  return seconds;
}

}  // namespace tivaro
