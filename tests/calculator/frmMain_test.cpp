// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's operations, replayed against an in-memory window:
// keys in, texts out.
#include "calculator/frmMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "calculation_cases.h"
#include "form_probe.h"
#include "memory_view.h"
#include "time/durationtext.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {

struct Calculator {
  MemoryView view;
  frmMain form{view, view};
  Calculator() { form.Activate(); }

  // Steps as the shared cases write them (calculation_cases.h), plus "copy"
  // ("Kopieren"), "undo" and "redo". A click on a disabled button does nothing, as on a real one.
  void run(const std::string& steps) {
    // Words are split at white space, so no step can contain a blank; "duration:" writes blanks as
    // underscores for this reason.
    std::istringstream in(steps);
    std::string s;
    while (in >> s) {
      int times = 1;
      // A trailing "*n" repeats the word: "Tab*5" becomes "Tab" five times. The star must have a
      // character before it and nothing but digits after it, so "key:KP*", which ends in its star,
      // stays a key name.
      const auto star = s.rfind('*');
      if (star != std::string::npos && star > 0 && star + 1 < s.size() &&
          s.find_first_not_of("0123456789", star + 1) == std::string::npos) {
        times = std::stoi(s.substr(star + 1));
        s.resize(star);
      }
      for (int i = 0; i < times; ++i) step(s);
    }
  }

  static void discard(const Outcome&) {}

  void step(const std::string& s) {
    if (s == "copy") return form.mnueditcopy_Click();
    if (s == "undo") return form.mnueditundo_Click();
    if (s == "redo") return form.mnueditredo_Click();
    if (s == "×") return discard(form.run(Command::Multiply));
    if (s == "÷") return discard(form.run(Command::Divide));
    if (s.starts_with("paste:")) {
      view.clipboard = fromUtf8(s.substr(6));
      last = form.run(Command::Paste);
      return;
    }
    if (s.starts_with("duration:")) {
      std::string t = s.substr(9);
      std::replace(t.begin(), t.end(), '_', ' ');
      view.clipboard = fromUtf8(t);
      return form.mnueditpasteduration_Click();
    }
    if (s.starts_with("sum:")) {
      view.clipboard = fromUtf8(columnText(s.substr(4)));
      return form.mnueditpastesum_Click();
    }
    if (s.starts_with("key:")) return key(s.substr(4));
    if (s == "Enter") return click(view.focus && view.Enabled(*view.focus) == kTrue ? *view.focus : Ctl::btnSum);
    for (const StepButton& b : stepButtons())
      if (s == b.word) return click(b.control);
    for (char ch : s) {
      if (ch >= '0' && ch <= '9')
        click(*btnLetter(ch - '0'));
      else if (ch == ',')
        click(Ctl::btnDecimalpoint);
      else if (ch == ':')
        click(Ctl::btnDoublepoint);
      else
        FAIL() << "unknown step " << s;
    }
  }

  // A key by its name, with "Shift+", "Ctrl+" and "Alt+" before it for the
  // shift state; the codes are the virtual-key codes the window sends.
  void key(std::string name) {
    static const std::pair<const char*, std::int16_t> kKeys[] = {
        {"Back", 8},  {"Tab", 9},  {"Enter", 13}, {"Shift", 16}, {"Esc", 27},    {"Del", 46},  {"A", 65},
        {"KP0", 96},  {"KP3", 99}, {"KP*", 106},  {"KP+", 107},  {"KPSep", 108}, {"KP-", 109}, {"KP,", 110},
        {"KP/", 111}, {"F1", 112}, {"F2", 113},   {"+", 187},    {",", 188},     {"-", 189}};
    std::int16_t shift = 0;
    for (auto [prefix, bit] : {std::pair{"Shift+", 1}, std::pair{"Ctrl+", 2}, std::pair{"Alt+", 4}})
      if (name.starts_with(prefix) && name.size() > std::strlen(prefix)) {
        shift = static_cast<std::int16_t>(shift | bit);
        name = name.substr(std::strlen(prefix));
      }
    if (name == "Shift") shift = static_cast<std::int16_t>(shift | 1);  // the key itself sets its state
    std::int16_t code = 0;  // the logic may swallow the key by setting it to 0
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') code = static_cast<std::int16_t>(48 + (name[0] - '0'));
    for (auto [n, c] : kKeys)
      if (name == n) code = c;
    if (code == 0) FAIL() << "unknown key " << name;
    last = form.Form_KeyDown(code, shift);
  }

  // A click focuses the button, as on the real window.
  void click(Ctl c) {
    last.reset();
    if (view.Enabled(c) != kTrue) return;
    view.focus = c;
    last = form.click(c);
  }

  // What the last click, key or paste did; none for a disabled button.
  std::optional<Outcome> last;

  std::string text(Ctl c) const { return toUtf8(view.Caption(c)); }
  std::string timeFields() const {
    return text(Ctl::lblYears) + "|" + text(Ctl::lblMonths) + "|" + text(Ctl::lblWeeks) + "|" + text(Ctl::lblDays) +
           "|" + text(Ctl::lblHhmmss);
  }
  // The input field as the logic holds it; the window must show it, the
  // highlight on that field alone.
  std::optional<Ctl> inputField() const {
    if (view.d != displayOf(form.state())) return std::nullopt;
    return form.state().inputField();
  }
  std::string inputFieldName() const {
    const auto field = inputField();
    return field ? std::string(ctlName(*field)) : "";
  }
  // Checks a fixed selection, with one operator and one digit standing for their groups. Each name
  // is followed by a blank, so the expected strings end in one too.
  std::string disabledButtons() const {
    std::string out;
    for (Ctl c : {Ctl::btnUnit, Ctl::btnClear, Ctl::btnDoublepoint, Ctl::btnDecimalpoint, Ctl::btnTab, Ctl::btnSum,
                  Ctl::btnOperat1, Ctl::btnLetter0})
      if (view.Enabled(c) != kTrue) out += std::string(ctlName(c)) + " ";
    return out;
  }
  // As the shared cases write them: the captions (or names) of all disabled buttons, in control order.
  std::string disabledCaptions() const {
    std::string out;
    // Runs from btnUnit to the last control, so the result depends on the buttons standing
    // together at the end of the enumeration.
    for (std::size_t i = MemoryView::i(Ctl::btnUnit); i < kCtlCount; ++i)
      if (view.Enabled(Ctl(i)) != kTrue) {
        const std::string caption = text(Ctl(i));
        out += (out.empty() ? "" : " ") + (caption.empty() ? std::string(ctlName(Ctl(i))) : caption);
      }
    return out;
  }
  // Joins all visible indicators, so comparing the result with one caption also proves that no
  // second indicator is showing.
  std::string visibleIndicators() const {
    std::string out;
    for (Ctl c : kIndicators)
      if (view.Visible(c) == kTrue) out += (out.empty() ? "" : " ") + text(c);
    return out;
  }
};

// Rows only the in-memory window can replay: key codes that no real keyboard layout is needed for.
struct Row {
  const char* keys;
  const char* decimal;
  const char* time;  // years|months|weeks|days|hhmmss, or nullptr when not checked
  const char* unit;  // nullptr when not checked
};

// Plays one row on a fresh calculator. A null column is skipped, but the message list must be
// empty in each case, so a row that provokes a warning does not belong here.
void check(const Row& r) {
  Calculator c;
  c.run(r.keys);
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), r.decimal) << r.keys;
  if (r.time) {
    EXPECT_EQ(c.timeFields(), r.time) << r.keys;
  }
  if (r.unit) {
    EXPECT_EQ(toUtf8(c.form.strUniton), r.unit) << r.keys;
  }
  EXPECT_TRUE(c.view.messages.empty()) << r.keys;
}

}  // namespace

TEST(Start, IsTheInitialDisplayWithTheDecimalSecondsPattern) {
  Calculator c;
  EXPECT_EQ(c.form.strUniton, u"ss");
  EXPECT_EQ(c.inputField(), Ctl::lblInputDecimal);
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint btnDecimalpoint ");
  EXPECT_EQ(c.timeFields(), "0|0|0|0|00:00:00");
  EXPECT_TRUE(FormProbe::hasCaculate(c.form));
  EXPECT_FALSE(FormProbe::hasHelp(c.form));
}

TEST(Entry, DigitAndCommaFlashAndMoveTheFocusToSum) {
  Calculator c;
  c.run("Einheit");
  c.view.colorWrites.clear();
  c.run("5,");
  EXPECT_EQ(c.view.focus, Ctl::btnSum);
  const std::vector<std::pair<Ctl, Color>> flashes = {{Ctl::btnLetter5, k3DDarkShadow},
                                                      {Ctl::btnLetter5, kButtonFace},
                                                      {Ctl::btnDecimalpoint, k3DDarkShadow},
                                                      {Ctl::btnDecimalpoint, kButtonFace}};
  EXPECT_EQ(c.view.colorWrites, flashes);
  c.run("Tab*5 :");
  EXPECT_EQ(c.view.focus, Ctl::btnDoublepoint) << "the colon leaves the focus on the button clicked";
}

TEST(Calculation, PlusResetsTheFieldsItReadFrom) {
  Calculator c;
  c.run("Tab 2 Tab*4 01:00:00 Tab 5");  // time fields filled, back in the decimal field
  // This plus is given in the decimal field: it resets that field and the hh:mm:ss text, while the
  // 2 in the years field stays.
  c.run("+");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "0");
  EXPECT_EQ(c.timeFields(), "2|0|0|0|00:00:00") << "count fields keep their texts";
  // This plus is given in the years field, so the five time fields are the operand and all of them
  // are reset.
  c.run("Tab 3 +");
  EXPECT_EQ(c.timeFields(), "0|0|0|0|00:00:00");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "0") << "the decimal field keeps its text";
  EXPECT_EQ(c.form.state().strOperator(), u"Plus");
  EXPECT_EQ(c.inputField(), Ctl::lblYears);
}

TEST(Calculation, NegativeResultLocksTheKeypad) {
  Calculator c;
  c.run("20 - 50 =");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "Negative Zeit");
  EXPECT_EQ(c.form.state().strOperator(), u"Minus");
  // The field shows a text, but the variable keeps the real difference: 20 - 50 = -30.
  EXPECT_EQ(c.form.dblSeconds1, -30);
  EXPECT_EQ(c.disabledButtons(),
            "btnUnit btnClear btnDoublepoint btnDecimalpoint btnTab btnSum btnOperat(1) btnLetter(0) ");
  EXPECT_EQ(c.view.Enabled(Ctl::btnClearext), kTrue);
  EXPECT_EQ(c.view.Enabled(Ctl::btnBack), kTrue);

  // The keys still reach operations; the unreadable text makes them do nothing.
  const auto before = c.view.d;
  // Pressed as keys, because button clicks would stop at the disabled controls and never reach the
  // logic.
  c.run("key:KP+ key:KP- key:KPSep key:F2 key:Tab");
  EXPECT_EQ(c.view.d, before);
  EXPECT_TRUE(c.view.messages.empty());
  EXPECT_EQ(c.form.dblSeconds1, -30);

  // A digit key is still entered; the focus stays off the disabled "=".
  c.view.focus.reset();
  // Del removes the text but not the lock, so the digit lands in a cleared field while "=" is
  // still disabled.
  c.run("key:Del key:5");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "5");
  EXPECT_FALSE(c.view.focus);
  EXPECT_EQ(c.view.Enabled(Ctl::btnSum), kFalse);

  // Esc is the full way out: the display must equal that of a newly opened calculator, locks
  // included.
  c.run("key:Esc");
  Calculator fresh;
  EXPECT_EQ(c.view.d, fresh.view.d);
}

TEST(Calculation, NegativeInACountFieldIsNotRead) {
  Calculator c;
  // One year minus two years, entered in the years field; the result text therefore appears there
  // and not in the decimal field.
  c.run("Tab 1 - 2 =");
  EXPECT_EQ(c.text(Ctl::lblYears), "Negative Zeit");
  const auto before = c.view.d;
  c.run("key:Tab*5 key:KP+ key:KPSep");  // Tab would strand the text where nothing reads it
  EXPECT_EQ(c.inputField(), Ctl::lblYears);
  EXPECT_EQ(c.view.d, before);
  EXPECT_TRUE(c.view.messages.empty());
  // Once Del has replaced the text with "0", the field can be read again and Tab moves on to the
  // months.
  c.run("key:Del key:Tab");  // cleared, the field step works again
  EXPECT_EQ(c.text(Ctl::lblYears), "0");
  EXPECT_EQ(c.inputField(), Ctl::lblMonths);
}

TEST(SharedCases, Calculations) {
  for (const CalculationCase& r : calculationCases()) {
    Calculator c;
    c.run(r.steps);
    EXPECT_EQ(c.text(Ctl::lblInputDecimal), r.decimal) << r.steps;
    // Columns that a case leaves null are not compared; the decimal text and the absence of
    // messages are checked for each case.
    if (r.time) {
      EXPECT_EQ(c.timeFields(), r.time) << r.steps;
    }
    if (r.unit) {
      EXPECT_EQ(toUtf8(c.form.strUniton), r.unit) << r.steps;
      // Exactly one indicator may be visible, the one that belongs to the unit.
      EXPECT_EQ(c.visibleIndicators(), c.text(indicatorOf(r.unit))) << r.steps;
    }
    if (r.field) {
      EXPECT_EQ(c.inputFieldName(), r.field) << r.steps;
    }
    if (r.disabled) {
      EXPECT_EQ(c.disabledCaptions(), r.disabled) << r.steps;
    }
    EXPECT_TRUE(c.view.messages.empty()) << r.steps;
  }
}

TEST(SharedCases, WarningsLeaveEveryStateAsItWas) {
  for (const WarningCase& w : warningCases()) {
    Calculator c;
    c.run(w.setup);
    // The setup has to be silent, otherwise the single message counted below could not be put down
    // to the trigger.
    EXPECT_TRUE(c.view.messages.empty()) << w.setup;
    const auto before = c.view.d;
    // Copies are taken before the trigger runs, since the display alone does not show the
    // operands, the pending operator or the unit.
    const double s = c.form.dblSeconds, s1 = c.form.dblSeconds1;
    const Text op = c.form.state().strOperator(), unit = c.form.strUniton;
    c.run(w.trigger);
    // An ASSERT, because the next lines index the first message. It ends the whole test, so the
    // cases after a failing one are not played.
    ASSERT_EQ(c.view.messages.size(), 1u) << w.setup << " / " << w.trigger;
    EXPECT_EQ(c.view.messages[0].text, w.message);
    EXPECT_EQ(c.view.messages[0].title, u"Warnung");
    EXPECT_EQ(c.view.d, before) << w.setup << " / " << w.trigger;
    EXPECT_EQ(c.form.dblSeconds, s);
    EXPECT_EQ(c.form.dblSeconds1, s1);
    EXPECT_EQ(c.form.state().strOperator(), op);
    EXPECT_EQ(c.form.strUniton, unit);
  }
}

TEST(SharedCases, UnreadableOrOverflowingChangesNothing) {
  for (const NoEffectCase& o : noEffectCases()) {
    Calculator c;
    c.run(o.setup);
    const auto before = c.view.d;
    const double s = c.form.dblSeconds, s1 = c.form.dblSeconds1;
    c.run(o.trigger);
    EXPECT_EQ(c.view.d, before) << o.setup << " / " << o.trigger;
    EXPECT_EQ(c.form.dblSeconds, s);
    EXPECT_EQ(c.form.dblSeconds1, s1);
    EXPECT_TRUE(c.view.messages.empty());
    // Looks through all captions, not only the input field, because an overflowing value could
    // also surface in the breakdown into time fields.
    for (const Text& t : c.view.d.caption) {
      EXPECT_EQ(t.find(u"inf"), Text::npos);
      EXPECT_EQ(t.find(u"nan"), Text::npos);
    }
  }
}

TEST(UnitStep, LocksAndPanel) {
  Calculator c;
  c.run("90 Einheit");
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint ");
  c.run("Einheit*6");
  EXPECT_EQ(c.form.strUniton, u"ss");
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint btnDecimalpoint ");

  Calculator h;
  h.run("Einheit*2 1,5 Tab");
  EXPECT_EQ(h.inputField(), Ctl::lblYears);
  EXPECT_EQ(h.view.BackColor(Ctl::lblUnit), kButtonFace);
  EXPECT_EQ(h.view.BackColor(Ctl::lblAhour), kButtonFace);
  EXPECT_EQ(h.view.Visible(Ctl::lblAhour), kTrue);
  EXPECT_EQ(h.disabledButtons(), "btnUnit btnDoublepoint btnDecimalpoint ");
  h.run("Tab*4");
  EXPECT_EQ(h.disabledButtons(), "btnUnit btnDecimalpoint ");
  h.run("Tab");
  EXPECT_EQ(h.inputField(), Ctl::lblInputDecimal);
  EXPECT_EQ(h.text(Ctl::lblInputDecimal), "1,5");
  EXPECT_EQ(h.view.BackColor(Ctl::lblUnit), kWindowBackground);
  EXPECT_EQ(h.view.BackColor(Ctl::lblAyear), kWindowBackground);
  EXPECT_EQ(h.disabledButtons(), "btnDoublepoint ");

  // Back in seconds after a field cycle the comma stays shut, as its key is:
  // a seconds value never holds a fraction.
  Calculator s;
  s.run("8 Tab*6 , 5");
  EXPECT_EQ(s.disabledButtons(), "btnDoublepoint btnDecimalpoint ");
  EXPECT_EQ(s.text(Ctl::lblInputDecimal), "85");
}

TEST(UnitStep, FromACountFieldByKey) {
  Calculator c;
  // F2 converts the decimal field although the years field is being edited: 90 seconds are a
  // minute and a half, so the breakdown shows 00:01:30 and the 4 typed as years is replaced by 0.
  c.run("90 Tab 4 key:F2");
  EXPECT_EQ(c.inputField(), Ctl::lblYears);
  EXPECT_EQ(c.timeFields(), "0|0|0|0|00:01:30") << "the breakdown overwrites the edited field";
  EXPECT_EQ(c.form.strUniton, u"mm");
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint ") << "the switch to minutes sets its own lock";
}

TEST(ClearEverything, GivesTheStartState) {
  // Each setup leaves something different to clean up: a partial time, a changed unit, a pending
  // operator, the lock after a negative result, or a malformed number.
  for (const char* setup : {"Tab*5 12", "Einheit*5 5", "5 - 3", "20 - 50 =", "Einheit 1,, Tab"}) {
    Calculator c;
    c.run(setup);
    c.run("CE");
    Calculator fresh;
    EXPECT_EQ(c.view.d, fresh.view.d) << setup;
    EXPECT_EQ(c.form.dblSeconds, 0);
    EXPECT_EQ(c.form.dblSeconds1, 0);
    EXPECT_EQ(c.form.state().strOperator(), u"");
    EXPECT_EQ(c.form.strUniton, u"ss");
  }
}

TEST(Activate, OnlyTheFirstActivationSetsUp) {
  Calculator c;
  c.run("Einheit Tab");
  const auto before = c.view.d;
  // A window is activated again whenever it regains the focus, so a repeated call must not put the
  // unit or the input field back.
  c.form.Activate();
  EXPECT_EQ(c.form.strUniton, u"mm");
  EXPECT_EQ(c.view.d, before);

  Calculator n;
  n.run("20 - 50 =");
  // Opening the info window and activating the main one afterwards stands for closing that dialog;
  // the lock must survive it.
  n.form.mnuinfo_Click();
  n.form.Activate();
  EXPECT_EQ(n.view.infoShown, 1);
  EXPECT_EQ(n.view.Enabled(Ctl::btnSum), kFalse) << "a negative result stays locked";
}

TEST(Activate, InfoWindowKeepsTheUnitForTheNextSum) {
  Calculator c;
  c.run("Einheit 1,5");
  c.form.mnuinfo_Click();
  c.form.Activate();
  // The unit is still minutes, so the sum is 1,5 + 30 = 31,5 minutes, which the time field shows
  // as 31 minutes and 30 seconds.
  c.run("+ 30 =");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "31,5");
  EXPECT_EQ(c.text(Ctl::lblHhmmss), "00:31:30");
}

TEST(Keyboard, FilterPerField) {
  const Row rows[] = {
      {"key:, key:KP, key:5", "5", nullptr, "ss"},
      {"key:F2 key:, key:5 key:KP,", "0,5,", nullptr, "mm"},
      {"key:F2 key:Tab key:, key:KP, key:Shift key:3", "0", "3|0|0|0|00:00:00", nullptr},
      {"key:Tab*5 key:1 key:Shift key:2 key:, key:KP,", "0", "0|0|0|0|1:2", nullptr},
      {"key:Tab*5 key:1 key:Ctrl+Shift key:2", "0", "0|0|0|0|12", nullptr},
      {"key:Shift+1 key:Ctrl+2 key:Alt+KP3", "123", nullptr, nullptr},
      {"key:Tab key:7 key:KP+ key:9 key:KP- key:Back key:Tab", "0", "0|0|0|0|00:00:00", nullptr},
      {"key:Tab key:4 key:Back", "0", "0|0|0|0|00:00:00", nullptr},
      {"key:9 key:0 key:+ key:- key:Enter key:A key:KP+ key:3 key:0 key:KPSep", "120", "0|0|0|0|00:02:00", nullptr},
      // A factor takes digits and a comma in any field, and no colon, Tab or "E".
      {"key:5 key:KP/ key:2 key:, key:0 key:KPSep", "3", "0|0|0|0|00:00:03", "ss"},
      {"key:Tab*5 key:1 key:2 key:Shift key:0 key:0 key:Shift key:0 key:0 key:KP* key:1 key:KP, key:5 key:Shift "
       "key:Tab key:KPSep",
       "64800", "0|0|0|0|18:00:00", "ss"},
      {"key:Tab key:2 key:KP* key:3 key:, key:Tab key:KP+ key:1 key:KPSep", "220752000", "7|0|0|0|00:00:00", "ss"},
      {"key:9 key:0 key:KP+ key:3 key:0 key:Enter", "30", nullptr, nullptr},
      {"key:5 key:Del", "0", nullptr, nullptr},
      {"key:5 key:Esc", "0", nullptr, "ss"},
      {"key:9 key:0 key:F2", "1,5", "0|0|0|0|00:01:30", "mm"},
  };
  for (const Row& r : rows) check(r);
}

TEST(Keyboard, ShiftTabInTheTimeFieldAppendsAColonThenSteps) {
  Calculator c;
  // Shift reaches the form as a key of its own before Tab does. It turns "12" into "12:", and the
  // Tab that follows finds no valid time, warns once and stays in the field.
  c.run("key:Tab*5 key:1 key:2 key:Shift key:Shift+Tab");
  EXPECT_EQ(c.view.messages.size(), 1u) << "12: is not a time";
  EXPECT_EQ(c.text(Ctl::lblHhmmss), "12:");
}

TEST(Keyboard, F2WorksWhileEinheitIsDisabled) {
  Calculator c;
  c.run("90 Tab*5");
  EXPECT_EQ(c.view.Enabled(Ctl::btnUnit), kFalse);
  // The key bypasses the disabled button: 90 seconds become 1,5 minutes in the decimal field,
  // while the time field remains the input field.
  c.run("key:F2");
  EXPECT_EQ(c.form.strUniton, u"mm");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "1,5");
  EXPECT_EQ(c.inputField(), Ctl::lblHhmmss);
}

TEST(Help, MenuAndF1MakeTheSameCall) {
  Calculator c;
  c.form.mnuhelphelp_Click();
  c.run("key:F1");
  ASSERT_EQ(c.view.helpCalls.size(), 2u);
  EXPECT_EQ(c.view.helpCalls[0], c.view.helpCalls[1]);
  EXPECT_EQ(c.view.helpCalls[0].first, u"/opt/tivaro/Tivaro.chm");
  EXPECT_EQ(c.view.helpCalls[0].second, u"");
  EXPECT_TRUE(FormProbe::hasHelp(c.form));
  c.form.Unload();
  EXPECT_FALSE(FormProbe::hasHelp(c.form));
  EXPECT_FALSE(FormProbe::hasCaculate(c.form));
}

TEST(Clipboard, PasteChecksTheTextForTheField) {
  // field: the setup that makes it the input field; pasted: the text afterwards, or the old one.
  const struct {
    const char* setup;
    const char* clip;
    bool pasted;
  } cases[] = {
      {"Tab*5", "12:30:00", true},
      {"Tab*5", "12:30", false},
      {"Tab*5", "25:00:00", false},
      {"Tab*5", "1,5", false},
      {"Tab*5", "12:30:0ä", false},
      {"Tab*5", " 12:30:00\n", true},
      {"", "90", true},
      {"", "1,5", false},
      {"Einheit", "1,5", true},
      {"Tab", "1,5", false},
      {"Einheit Tab", "1,5", true},
      {"", "abc", false},
      {"", "", false},
      {"Tab", "", false},
      {"", " 90\n", true},
      {"", "\t90\r\n", true},
      {"", "-5", true},
      {"", "1E+400", false},
      {"", "9 0", false},
      {"", "٩٠", false},
      {"Tab*5", "", false},
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run(p.setup);
    c.run("7");
    const auto field = *c.inputField();
    const Text before = c.view.Caption(field);
    c.view.clipboard = fromUtf8(p.clip);
    c.view.focus = Ctl::btnClear;
    c.form.mnueditpaste_Click();
    // As after a typed digit, Enter then gives the result; a refusal moves nothing.
    EXPECT_EQ(c.view.focus, p.pasted ? Ctl::btnSum : Ctl::btnClear) << p.setup << " / " << p.clip;
    std::string expected = p.pasted ? std::string(p.clip) : toUtf8(before);
    if (p.pasted) {
      const auto b = expected.find_first_not_of(" \t\r\n"), e = expected.find_last_not_of(" \t\r\n");
      expected = expected.substr(b, e - b + 1);
    }
    EXPECT_EQ(c.text(field), expected) << p.setup << " / " << p.clip;
  }
}

TEST(Clipboard, HugeTextIsRefused) {
  Calculator c;
  c.run("42");
  // More than a million digits, so the refusal must come from the paste itself; the "42" stays
  // untouched.
  c.view.clipboard = Text(1 << 20, u'9');
  c.form.mnueditpaste_Click();
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "42");
}

TEST(Clipboard, AnOwnerThatDoesNotAnswerIsNamedAndChangesNothing) {
  // An owner that did not answer is not a clipboard without text: both pastes
  // say so, and neither takes what the read gave up with.
  const struct {
    void (frmMain::*paste)();
    Bool16 answered;
    const char16_t* clip;
    const char16_t* message;  // nullptr: none
  } cases[] = {
      {&frmMain::mnueditpaste_Click, kFalse, u"", kClipboardNoAnswer},
      {&frmMain::mnueditpaste_Click, kFalse, u"90", kClipboardNoAnswer},
      {&frmMain::mnueditpaste_Click, kTrue, u"", nullptr},
      {&frmMain::mnueditpasteduration_Click, kFalse, u"", kClipboardNoAnswer},
      {&frmMain::mnueditpasteduration_Click, kFalse, u"1:30", kClipboardNoAnswer},
      {&frmMain::mnueditpasteduration_Click, kTrue, u"", kNotADuration},
      {&frmMain::mnueditpastesum_Click, kFalse, u"1:30\n1:30", kClipboardNoAnswer},
      {&frmMain::mnueditpastesum_Click, kTrue, u"", kNotADuration},
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run("1 + 2");
    const auto before = c.view.d;
    c.view.clipboard = p.clip;
    c.view.clipboardAnswered = p.answered;
    (c.form.*p.paste)();
    const std::vector<Message> expected =
        p.message ? std::vector<Message>{{p.message, kWarningTitle}} : std::vector<Message>{};
    EXPECT_EQ(c.view.messages, expected) << toUtf8(p.clip);
    EXPECT_EQ(c.view.d, before) << toUtf8(p.clip);
    EXPECT_EQ(c.form.dblSeconds1, 1);
    // It was no step: undo takes back the "2" as without it.
    Calculator ref;
    ref.run("1 + 2 undo");
    c.run("undo");
    EXPECT_EQ(c.view.d, ref.view.d) << toUtf8(p.clip);
  }
}

TEST(Clipboard, CopyPutsTheInputFieldOnTheClipboard) {
  Calculator c;
  c.run("20 - 50 = copy");
  EXPECT_EQ(c.view.clipboard, u"Negative Zeit");
  c.run("CE Tab*5 copy");
  EXPECT_EQ(c.view.clipboard, u"00:00:00");
  c.run("01:00:00 × 2,5 copy");  // a factor as typed, no time text
  EXPECT_EQ(c.view.clipboard, u"2,5");
}

// Every text the program writes reads back, and no edit changes a value's size.
TEST(Calculation, CompositionAndEditingStayReadable) {
  const Row rows[] = {
      // Fractions of counts are composed into whole seconds.
      {"Tab key:F2 1 , 1 + =", "578160", "1|1|0|6|12:00:00", "mm"},
      {"Einheit Tab paste:1,1 + =", "578160", "1|1|0|6|12:00:00", "mm"},
      {"key:F2 key:Tab paste:1,1 key:KP+ key:KPSep", "578160", "1|1|0|6|12:00:00", "mm"},
      {"Tab Tab Tab Tab key:F2 1 , 1 + =", "1584", "0|0|0|1|02:24:00", "mm"},
      {"Einheit Tab Tab Tab Tab paste:0,01 + =", "14,4", "0|0|0|0|00:14:24", "mm"},
      {"Einheit key:Tab key:Tab key:Tab key:Tab paste:0,01 key:KP+ key:KPSep", "14,4", "0|0|0|0|00:14:24", "mm"},
      // A fraction of a second in a pasted time text, halves to even.
      {"Tab Tab Tab Tab Tab paste:00:01:,5 + =", "60", "0|0|0|0|00:01:00", "ss"},
      {"Tab Tab Tab Tab Tab paste:00:00:,5 =", "0", "0|0|0|0|00:00:00", "ss"},
      {"Einheit Tab Tab Tab Tab Tab paste:00:01:,5 Tab", "1", "0|0|0|0|00:01:,5", "mm"},
      {"Einheit Einheit Tab Tab Tab Tab paste:0,01 Tab Tab", "0,24", "0|0|0|0,01|00:00:00", "hh"},
      // A number in exponent form is replaced, never cut or extended.
      {"1 Einheit Einheit Einheit Einheit Einheit Einheit <", "0", "0|0|0|0|00:00:01", "YY"},
      {"1 Einheit Einheit Einheit Einheit Einheit Einheit 5", "5", nullptr, "YY"},
      {"1 Einheit Einheit Einheit Einheit Einheit Einheit ,", "0,", nullptr, "YY"},
      {"1 Einheit Einheit Einheit Einheit Einheit Einheit , 5 + =", "0,5", "0|6|0|2|12:00:00", "YY"},
      {"key:1 key:F2 key:F2 key:F2 key:F2 key:F2 key:F2 key:Back", "0", nullptr, "YY"},
      {"key:1 key:F2 key:F2 key:F2 key:F2 key:F2 key:F2 key:Back key:Back", "0", nullptr, "YY"},
      {"key:1 key:F2 key:F2 key:F2 key:F2 key:F2 key:F2 key:5", "5", nullptr, "YY"},
      {"key:1 key:F2 key:F2 key:F2 key:F2 key:F2 key:F2 key:KP,", "0,", nullptr, "YY"},
      {"1 + Einheit Einheit Einheit Einheit Einheit Einheit = <", "0", "0|0|0|0|00:00:01", "YY"},
      {"paste:1E+15 5", "5", nullptr, "ss"},
      {"paste:1E+15 key:Back", "0", nullptr, "ss"},
      {"paste:1e5 <", "0", nullptr, "ss"},
      {"Tab paste:1E+8 7", "0", "7|0|0|0|00:00:00", "ss"},
      {"Tab paste:1E+8 key:Back", "0", "0|0|0|0|00:00:00", "ss"},
      // Plain texts are still edited character by character.
      {"Einheit 1 2 , 5 < <", "12", nullptr, "mm"},
  };
  for (const Row& r : rows) check(r);

  // Leaving the time field, the composed operand itself is whole.
  Calculator c;
  c.run("Einheit Einheit Tab Tab Tab Tab paste:0,01 Tab Tab");
  EXPECT_EQ(c.form.dblSeconds, 864);
}

// The negative-result text is never edited and never left behind; clearing
// is the way out.
TEST(Calculation, NegativeResultTextIsNotEdited) {
  // One setup for each kind of input field: decimal, count and time. The last subtracts two
  // seconds from one.
  const char* setups[] = {"2 0 - 5 0 =", "Tab 1 - 2 =", "Tab Tab Tab Tab Tab 0 0 : 0 0 : 0 1 - 0 0 : 0 0 : 0 2 ="};
  const char* triggers[] = {"<",       "key:Back",  "key:5",   "key:KP0", "key:,",
                            "key:KP,", "key:Shift", "key:Tab", "key:F2",  "5 , : Tab Einheit"};
  for (const char* setup : setups) {
    for (const char* trigger : triggers) {
      // A new calculator for each pair, so that a trigger that did change something could not
      // affect the next one.
      Calculator c;
      c.run(setup);
      const Ctl field = *c.inputField();
      // Makes sure the setup really ended in the negative text; without it the comparisons below
      // would prove nothing.
      ASSERT_EQ(c.text(field), "Negative Zeit") << setup;
      const auto before = c.view.d;
      const Text unit = c.form.strUniton;
      c.run(trigger);
      EXPECT_EQ(c.view.d, before) << setup << " / " << trigger;
      EXPECT_EQ(c.form.strUniton, unit) << setup << " / " << trigger;
      EXPECT_TRUE(c.view.messages.empty()) << setup << " / " << trigger;
    }
    Calculator c;
    c.run(setup);
    const Ctl field = *c.inputField();
    c.run("key:Del");
    // The cleared text depends on the field: a zero time in hh:mm:ss, a plain "0" elsewhere. In
    // both cases the next digit replaces it, so "5" follows and not "05".
    EXPECT_EQ(c.text(field), field == Ctl::lblHhmmss ? "00:00:00" : "0") << setup;
    EXPECT_EQ(c.view.Enabled(Ctl::btnSum), kFalse) << "the keypad stays locked";
    c.run("key:5");
    EXPECT_EQ(c.text(field), "5") << setup;
    c.run("key:Esc");
    Calculator fresh;
    EXPECT_EQ(c.view.d, fresh.view.d) << setup;
  }
}

// ---- undo, redo and the history ---------------------------------------------

namespace {

// Everything the logic keeps, and what the window shows.
struct Whole {
  Display d;
  WindowState state;
  bool operator==(const Whole&) const = default;
};

// Returns copies, so a state taken before an operation stays as it was while the calculator goes
// on.
Whole whole(const Calculator& c) { return {c.view.d, c.form.state()}; }

// Joins the lines with a line break between them and none at the end; an empty history gives an
// empty string.
std::string historyText(const Calculator& c) {
  std::string out;
  for (const HistoryLine& l : c.form.history().lines()) out += (out.empty() ? "" : "\n") + toUtf8(l.text);
  return out;
}

}  // namespace

TEST(Undo, EachKindOfOperationIsUndoneAndRedoneWhole) {
  // setup, then the one operation that is undone
  const std::pair<const char*, const char*> cases[] = {
      {"", "7"},
      {"12", "5"},
      {"Einheit 1", ","},
      {"Tab*5 12", ":"},
      {"12", "<"},
      {"Tab*5 12:30:00", "<"},
      {"12", "C"},
      {"Einheit*3 5 + Tab 2", "CE"},
      {"20 - 50 =", "CE"},
      {"90", "Einheit"},
      {"Einheit*6 1", "Einheit"},
      {"Einheit*2 1,5", "Tab"},
      {"Tab 3", "Tab"},
      {"Tab*4 2", "Tab"},
      {"Einheit*3 Tab*5 12:00:00", "Tab"},
      {"90", "+"},
      {"Tab 1 Tab*4 01:00:00", "+"},
      {"50 + 20", "-"},
      {"90 + 30", "="},
      {"20 - 50", "="},
      {"Tab 1 - 2", "="},
      {"", "paste:90"},
      {"Tab*5", "paste:12:30:00"},
      {"Einheit*2 1 +", "duration:30_min"},
      {"Tab*2", "duration:P1DT2H"},
      {"90", "key:F2"},
      {"90", "key:Tab"},
      {"4", "key:KP+"},
      {"", "key:5"},
      {"Tab*5 1", "key:Shift"},
      {"20 - 50 =", "key:Esc"},
      {"20 - 50 =", "key:Del"},
      {"Einheit 42", "×"},
      {"Tab*5 01:00:00", "key:KP/"},
      {"Einheit 30 × 2", "×"},
      {"5 ÷ 2", "+"},
      {"5 × 2,5", "="},
      {"Tab*5 01:00:00 × 2", "<"},
      {"Tab*5 01:00:00 × 2", "C"},
      {"5 × 2", "CE"},
      {"5 ×", "paste:1,5"},
  };
  for (auto [setup, op] : cases) {
    Calculator c;
    c.run(setup);
    const Whole before = whole(c);
    c.run(op);
    const Whole after = whole(c);
    ASSERT_NE(after, before) << setup << " / " << op << ": the operation must change something";
    ASSERT_TRUE(c.form.canUndo());
    c.run("undo");
    EXPECT_EQ(whole(c), before) << setup << " / " << op;
    EXPECT_TRUE(c.form.canRedo());
    c.run("redo");
    EXPECT_EQ(whole(c), after) << setup << " / " << op;
    // The restored state works on: the same operation again gives the same state.
    c.run("undo");
    c.run(op);
    EXPECT_EQ(whole(c), after) << setup << " / " << op << " after undo";
  }
}

TEST(Undo, WhatChangesNothingIsNoStep) {
  const std::pair<const char*, const char*> cases[] = {
      {"Einheit 1,,", "+"},      // warning
      {"Tab*5 1:2", "="},        // warning
      {"Tab*5 1:2", "Tab"},      // warning
      {"7", "paste:abc"},        // refused paste
      {"7", "paste:1,5"},        // refused in seconds
      {"7", "copy"},             //
      {"", "key:F1"},            // help
      {"", "key:A"},             // outside the key table
      {"20 - 50 =", "key:KP+"},  // unreadable "Negative Zeit"
      {"", "CE"},                // already the start state
      {"", "<"},                 // "0" stays "0"
  };
  for (auto [setup, op] : cases) {
    Calculator c;
    c.run(setup);
    // Read before CE adds its own step, so it tells whether the setup alone left something to
    // undo.
    const bool couldUndo = c.form.canUndo();
    const Whole before = whole(c);
    // After a setup that changed something, CE followed by undo leaves one step to redo. An
    // operation that changes nothing must not discard it.
    c.run("CE");  // a step whose redo the no-op must not clear
    c.run("undo");
    ASSERT_EQ(whole(c), before) << setup;
    c.run(op);
    EXPECT_EQ(whole(c), before) << setup << " / " << op;
    // From the start state CE is itself no step, so there is nothing to redo; the second condition
    // lets those cases pass.
    EXPECT_TRUE(c.form.canRedo() || before == whole(Calculator{})) << setup << " / " << op << " cleared the redo";
    if (!couldUndo) {
      EXPECT_FALSE(c.form.canUndo()) << setup << " / " << op;
    }
  }
  Calculator fresh;
  EXPECT_FALSE(fresh.form.canUndo()) << "opening the window is no step";
  fresh.form.mnuinfo_Click();
  fresh.form.Activate();
  EXPECT_FALSE(fresh.form.canUndo());
}

TEST(Undo, ManyStepsDeepAndANewOperationEndsRedo) {
  Calculator c;
  // The state at index k is the one after k steps, with the opening state at 0.
  std::vector<Whole> states{whole(c)};
  // 150 steps of every kind, each a change.
  for (int i = 0; i < 30; ++i) {
    for (const char* op : {"1", "+", "2", "Einheit", "="}) {
      c.run(op);
      states.push_back(whole(c));
    }
  }
  for (std::size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(c.form.canUndo()) << k;
    c.run("undo");
    ASSERT_EQ(whole(c), states[k - 1]) << "undo back to step " << k - 1;
  }
  EXPECT_FALSE(c.form.canUndo());
  EXPECT_TRUE(c.view.messages.empty());
  // Three steps forward from the start are "1", "+" and "2", so the field holds "2" and the next
  // digit makes it "25". With nothing left to redo, the redo after it must leave that text alone.
  c.run("redo*3");
  EXPECT_EQ(whole(c), states[3]);
  c.run("5");
  EXPECT_FALSE(c.form.canRedo()) << "a new operation ends what could be redone";
  c.run("redo");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "25");

  // The stack keeps at most its depth, dropping the oldest.
  Calculator d;
  // Alternating C and a digit changes the field back and forth, which produces more steps than the
  // stack holds. Undoing until nothing is left then counts what was kept.
  for (std::size_t i = 0; i < UndoStack::kDepth + 5; ++i) d.run(i % 2 ? "5" : "C");
  std::size_t undone = 0;
  while (d.form.canUndo()) d.run("undo"), ++undone;
  EXPECT_EQ(undone, UndoStack::kDepth);
}

TEST(History, LinesForMixedUnitsAndFields) {
  const std::pair<const char*, const char*> cases[] = {
      {"90 + 30 =", "90 Sekunden\n+\n30 Sekunden\n= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00"},
      {"Einheit*2 1,5 + 0,5 =",
       "1,5 Stunden\n+\n0,5 Stunden\n= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00"},
      {"Einheit*2 12 + Tab*4 1 =", "12 Stunden\n+\n1 Tag\n= 36 Stunden  |  0 Jahre 0 Monate 0 Wochen 1 Tag 12:00:00"},
      {"5 + Tab 1 Tab*4 paste:00:30:00 =",
       "5 Sekunden\n+\n1 Jahr 00:30:00\n= 31537805 Sekunden  |  1 Jahr 0 Monate 0 Wochen 0 Tage 00:30:05"},
      {"Tab*5 paste:00:30:00 + Tab*3 1 Tab 2 +", "00:30:00\n+\n1 Monat 2 Wochen\n+"},
      {"Tab*3 2 - Tab*2 01:00:00 +", "2 Wochen\n-\n01:00:00\n+"},  // "-" cleared the weeks
      {"Einheit 1 + 1 =", "1 Minute\n+\n1 Minute\n= 2 Minuten  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00"},
      {"Einheit*6 1 =", "1 Jahr\n= 1 Jahr  |  1 Jahr 0 Monate 0 Wochen 0 Tage 00:00:00"},
      {"20 - 50 =", "20 Sekunden\n-\n50 Sekunden\n= Negative Zeit"},
      {"20 - 50 = key:KPSep CE 3 +", "20 Sekunden\n-\n50 Sekunden\n= Negative Zeit\n3 Sekunden\n+"},
      {"Einheit 1,, + C 1 + Tab*5 1:2 =", "1 Minute\n+"},  // warnings leave no line
      {"90 + 30 = =",
       "90 Sekunden\n+\n30 Sekunden\n= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00\n"
       "120 Sekunden\n= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00"},
      {"paste:1E3 + Einheit*3 paste:2 =",
       "1E3 Sekunden\n+\n2 Tage\n= 2,01157407407407 Tage  |  0 Jahre 0 Monate 0 Wochen 2 Tage 00:16:40"},
      {"90 + 30 = undo", "90 Sekunden\n+"},
      {"90 + 30 = undo undo 5 =",
       "90 Sekunden\n+\n35 Sekunden\n= 125 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:05"},
      // "×" and "÷" write their factor with them, on the line of the step after.
      {"Tab*5 08:14:00 ÷ 2 + Tab Einheit 33 × 7 =",
       "08:14:00\n÷ 2\n+\n33 Minuten\n× 7\n= 478 Minuten  |  0 Jahre 0 Monate 0 Wochen 0 Tage 07:58:00"},
      {"Einheit 30 × 2 key:KP* 3 =",
       "30 Minuten\n× 2\n× 3\n= 180 Minuten  |  0 Jahre 0 Monate 0 Wochen 0 Tage 03:00:00"},
      {"Tab 2 × 1,5 -", "2 Jahre\n× 1,5\n-"},
      {"5 ÷ = 0,5 =",
       "5 Sekunden\n÷ 0,5\n= 10 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:10"},  // ÷ 0 left no line
      {"5 - 2 × 3 =", "5 Sekunden\n-\n2 Sekunden\n× 3\n= Negative Zeit"},
      {"Einheit 42 × 12 = undo", "42 Minuten"},
      {"90 + 30 = undo*2 redo*2",
       "90 Sekunden\n+\n30 Sekunden\n= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00"},
      // "CE" with an operator pending closes the abandoned operands, so no block reads as a wrong sum.
      {"2 + CE 12 + 3 =",
       "2 Sekunden\n+\nCE: Rechnung verworfen\n12 Sekunden\n+\n3 Sekunden\n"
       "= 15 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:15"},
      {"2 + key:Esc", "2 Sekunden\n+\nCE: Rechnung verworfen"},
      {"2 + CE undo", "2 Sekunden\n+"},
      {"2 + 3 = CE", "2 Sekunden\n+\n3 Sekunden\n= 5 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:05"},
      {"7 CE", ""},
      // A column's sum: each value in the input field's terms, then the sum, as one step.
      {"Einheit*2 1 + sum:8:15/7:45^M//9:00",
       "1 Stunde\n+\n8,25 Stunden\n7,75 Stunden\n9 Stunden\n"
       "Summe 25 Stunden  |  0 Jahre 0 Monate 0 Wochen 1 Tag 01:00:00"},
      {"Einheit*2 1 + sum:8:15/7:45/9:00 undo", "1 Stunde\n+"},
      {"Einheit*2 1 + sum:8:15/7:45/9:00 undo redo =",
       "1 Stunde\n+\n8,25 Stunden\n7,75 Stunden\n9 Stunden\n"
       "Summe 25 Stunden  |  0 Jahre 0 Monate 0 Wochen 1 Tag 01:00:00\n"
       "25 Stunden\n= 26 Stunden  |  0 Jahre 0 Monate 0 Wochen 1 Tag 02:00:00"},
      {"Tab*5 sum:1:30/PT30M", "01:30:00\n00:30:00\nSumme 7200 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00"},
      {"Tab sum:1_Woche/36:00:00",
       "1 Woche\n1 Tag 12:00:00\nSumme 734400 Sekunden  |  0 Jahre 0 Monate 1 Woche 1 Tag 12:00:00"},
      // A sum the field holds already is still a step to check and take back.
      {"sum:0:01/0:01 sum:0:02",
       "60 Sekunden\n60 Sekunden\nSumme 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00\n"
       "120 Sekunden\nSumme 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00"},
      {"sum:0:01/0:01 sum:0:02 undo",
       "60 Sekunden\n60 Sekunden\nSumme 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00"},
      {"sum:1:00/x sum:_/_", ""},  // a refused column leaves no line
  };
  for (auto [steps, lines] : cases) {
    Calculator c;
    c.run(steps);
    EXPECT_EQ(historyText(c), lines) << steps;
  }
}

// Every line of the history that names a duration reads back, as a duration
// paste, to the seconds it stands for.
TEST(History, LinesReadBackAsDurations) {
  // The expected values are the seconds of each operand and result in order, without the operator
  // lines. A year is 31536000 seconds, so one year and half an hour are 31537800. 1e15 + 1 is
  // still exact in a double, which makes the strict comparison possible.
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"90 + 30 =", {90, 30, 120}},
      {"Einheit*2 1,5 + 0,5 =", {5400, 1800, 7200}},
      {"Einheit*2 12 + Tab*4 1 =", {43200, 86400, 129600}},
      {"5 + Tab 1 Tab*4 paste:00:30:00 =", {5, 31537800, 31537805}},
      {"Tab*3 2 - Tab*2 01:00:00 +", {1209600, 3600}},
      {"paste:1E3 + Einheit*3 paste:2 =", {1000, 172800, 173800}},
      {"Einheit*2 100 =", {360000, 360000}},
      {"Einheit*6 1 =", {31536000, 31536000}},
      {"paste:1E+15 + 1 =", {1e15, 1, 1e15 + 1}},
      {"Einheit*6 paste:3,17097919837646E-08 + 1 =", {1, 31536000, 31536001}},
  };
  for (const auto& [steps, seconds] : cases) {
    Calculator c;
    c.run(steps);
    std::vector<double> read;
    for (const HistoryLine& h : c.form.history().lines()) {
      const Text& line = h.text;
      if (line == u"+" || line == u"-") continue;
      // Minutes are passed as the unit on purpose: "90 Sekunden" must still read as 90, so a line
      // has to name its own unit.
      const auto v = parseDuration(line, unit(UnitId::Minute));
      EXPECT_TRUE(v) << steps << ": " << toUtf8(line);
      // A line that cannot be read counts as -1, which keeps the later values in their places for
      // the comparison.
      read.push_back(v.value_or(-1));
    }
    EXPECT_EQ(read, seconds) << steps;
  }
}

TEST(History, ClearEmptiesItAndUndoThenLeavesItEmpty) {
  Calculator c;
  c.run("90 + 30 =");
  c.form.historyclear_Click();
  EXPECT_TRUE(c.form.history().lines().empty());
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "120") << "clearing the list leaves the window alone";
  c.run("undo");
  EXPECT_EQ(historyText(c), "") << "lines cleared stay cleared";
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "30");
  c.run("redo");
  EXPECT_EQ(historyText(c), "30 Sekunden\n= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00")
      << "the step done again writes its lines again";
  c.form.historyclear_Click();
  c.run("5 +");
  EXPECT_EQ(historyText(c), "5 Sekunden\n+");
}

TEST(History, ResultValueGoesIntoTheInputFieldAsAPaste) {
  // setup after the calculation, the line, and the input field's text afterwards
  const struct {
    const char* setup;
    std::size_t line;
    const char* text;
  } cases[] = {
      {"CE", 3, "7200"},
      {"CE Einheit*2", 3, "2"},
      {"CE Einheit*3", 3, "0,0833333333333333"},
      {"CE Tab*5", 3, "02:00:00"},
      {"CE Tab", 3, "0"},  // 0,000228... years: a comma, refused while the unit is seconds
      {"CE Einheit Tab 7", 3, "0,000228310502283105"},
      {"CE 7", 0, "7"},                               // an operand: nothing
      {"CE 7", 1, "7"},                               // an operator: nothing
      {"CE 7", 99, "7"},                              // no such line
      {"CE Einheit*2 25 = CE", 5, "90000"},           // 25 hours is no time of day: the decimal field takes it,
      {"CE Einheit*2 25 = CE Tab*5", 5, "00:00:00"},  // the time field refuses it
      {"CE 4 ×", 3, "0"},                             // a duration is no factor
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run("Einheit*2 1,5 + 0,5 =");
    c.run(p.setup);
    const auto field = *c.inputField();
    const Whole before = whole(c);
    c.form.historyPaste(p.line);
    EXPECT_EQ(c.text(field), p.text) << p.setup << " / line " << p.line;
    if (whole(c) != before) {
      c.run("undo");
      EXPECT_EQ(whole(c), before) << "the paste is one undo step";
    }
  }
}

TEST(PasteDuration, WritesOnlyWhatTypingWould) {
  // The decimal field: its own text only. A time field: those of the five
  // fields whose text changes. Never a colour, the lock or a variable; the
  // focus goes to "=", as after a typed digit.
  const struct {
    const char* setup;
    std::vector<Ctl> writes;
  } cases[] = {
      {"Einheit*2 1 +", {Ctl::lblInputDecimal}},
      {"Tab*2 3 +", {Ctl::lblHhmmss}},
      {"Tab*5 +", {Ctl::lblHhmmss}},
      {"Tab 2 Tab 3", {Ctl::lblYears, Ctl::lblMonths, Ctl::lblHhmmss}},
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run(p.setup);
    const auto colors = c.view.d.color;
    const auto enabled = c.view.d.enabled;
    const auto visible = c.view.d.visible;
    const double s = c.form.dblSeconds, s1 = c.form.dblSeconds1;
    const Text op = c.form.state().strOperator(), unit = c.form.strUniton;
    c.view.focus.reset();
    c.view.beginStep();
    c.run("duration:1_Std._30_Min.");
    EXPECT_EQ(c.view.writes, p.writes) << p.setup;
    EXPECT_TRUE(c.view.colorWrites.empty()) << p.setup;
    EXPECT_TRUE(c.view.messages.empty()) << p.setup;
    EXPECT_EQ(c.view.focus, Ctl::btnSum) << p.setup;
    EXPECT_EQ(c.view.d.color, colors);
    EXPECT_EQ(c.view.d.enabled, enabled);
    EXPECT_EQ(c.view.d.visible, visible);
    EXPECT_EQ(c.form.dblSeconds, s);
    EXPECT_EQ(c.form.dblSeconds1, s1);
    EXPECT_EQ(c.form.state().strOperator(), op);
    EXPECT_EQ(c.form.strUniton, unit);
  }
}

TEST(PasteDuration, TheFieldsOwnTextGivesTheSameResult) {
  // Copy the input field, paste it back as a duration: "=" then shows exactly
  // what it shows without the round trip, in every unit and in the time field.
  for (const char* setup :
       {"90 + 30 =", "Einheit 0,01 + 0,01 =", "Einheit 0,01 Einheit", "Einheit*5 1 Einheit", "Einheit*6 1 Einheit",
        "Einheit*3 Tab 1 Tab*5", "Einheit*2 1,5 Tab*5", "Einheit*4 7 + 3 = Einheit", "Einheit*2 100000 + 0,5 ="}) {
    // Two calculators get the same setup, but only one makes the round trip over the clipboard.
    // The setups include values that a decimal text cannot hold in full, such as ten weeks shown
    // in months, 70/30, so reading the rounded text must lead back to the same seconds.
    Calculator plain, pasted;
    plain.run(setup);
    pasted.run(setup);
    pasted.run("copy");
    const Text copied = pasted.view.clipboard;
    pasted.form.mnueditpasteduration_Click();
    // A text refused on paste would leave the field as it was, and the comparison would then pass
    // without testing anything.
    ASSERT_TRUE(pasted.view.messages.empty()) << setup << ": " << toUtf8(copied);
    plain.run("=");
    pasted.run("=");
    EXPECT_EQ(pasted.view.d, plain.view.d) << setup << ": " << toUtf8(copied);
    EXPECT_EQ(pasted.form.dblSeconds1, plain.form.dblSeconds1) << setup;
  }
}

TEST(PasteDuration, RefusalsWarnOnceAndChangeNothing) {
  // Texts a step word cannot carry: line breaks, tabs, more than 256 characters.
  const Text refused[] = {Text(257, u'1'), Text(200, u' ') + u"1" + Text(56, u' ') + u"h", u"\n", u"1\n2 h"};
  for (const Text& clip : refused) {
    Calculator c;
    c.run("Einheit*2 1 + 2");
    const auto before = c.view.d;
    c.view.clipboard = clip;
    c.view.focus = Ctl::btnClear;
    c.form.mnueditpasteduration_Click();
    ASSERT_EQ(c.view.messages.size(), 1u) << clip.size();
    EXPECT_EQ(c.view.messages[0], (Message{kNotADuration, kWarningTitle}));
    EXPECT_EQ(c.view.d, before);
    EXPECT_EQ(c.view.focus, Ctl::btnClear) << "a refused paste moves no focus";
    EXPECT_EQ(c.form.state().strOperator(), u"Plus");
    EXPECT_EQ(c.form.dblSeconds1, 3600);
  }
  // What fits is taken, line break and all.
  Calculator c;
  c.run("Einheit*2");
  c.view.clipboard = u"\t1:30\r\n";
  c.form.mnueditpasteduration_Click();
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "1,5");
  EXPECT_TRUE(c.view.messages.empty());
}

TEST(PasteDuration, EinfuegenKeepsItsOwnCheck) {
  // The same clipboard texts: "Einfügen" refuses them without a word, the
  // duration paste reads them.
  const struct {
    const char* setup;
    const char* clip;
    const char* field;  // the input field's text after the duration paste
  } cases[] = {
      {"Tab*5", "12:30", "12:30:00"}, {"Tab*5", "25:00:00", "01:00:00"}, {"", "1,5", "2"}, {"Einheit", "1.5", "1,5"},
      {"", "1:30", "5400"},
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run(p.setup);
    const auto field = *c.inputField();
    const auto before = c.view.d;
    c.view.clipboard = fromUtf8(p.clip);
    c.form.mnueditpaste_Click();
    EXPECT_EQ(c.view.d, before) << p.clip;
    // The clipboard is not set again: the same text that the plain paste has just refused must now
    // be read.
    c.form.mnueditpasteduration_Click();
    EXPECT_EQ(c.text(field), p.field) << p.clip;
    EXPECT_TRUE(c.view.messages.empty()) << p.clip;
  }
}

namespace {

// What a screen reader hears after a step: the text typed, the cleared value,
// a number it can follow, and why a step did nothing.
TEST(Spoken, AfterEachStep) {
  const std::tuple<const char*, const char*, const char*> rows[] = {
      // steps before       the step     what is heard
      {"4", "2", "42"},
      {"42", "<", "4"},
      {"42", "key:Back", "4"},
      {"42", "C", "0 Sekunden"},
      {"Einheit 42", "key:Esc", "0 Sekunden"},
      {"Tab 3", "key:Del", "0 Jahre"},
      {"Tab*5 1", "key:Shift", "1:"},
      {"Einheit 1", ",", "1,"},
      {"", "key:,", "Komma nur in Minuten und größeren Einheiten"},
      {"Tab*3", "key:KP,", "Komma nur im Dezimalfeld"},
      {"", "key:Shift", "Doppelpunkt nur im Feld Stunden:Minuten:Sekunden"},
      {"11111111111111111111", "1", "Das Feld ist voll"},
      {"5 - 9 =", "key:7", "Negative Zeit: weiter mit C oder CE"},
      {"5 - 9 = key:7", "key:F2", ""},  // once for each lock
      {"5 - 9 = key:7", "key:Del", "0 Sekunden"},
      {"5 - 9 = key:7 CE 5 - 9 =", "key:Tab", "Negative Zeit: weiter mit C oder CE"},
      {"15", "Einheit*4", "etwa 0,0000248016 Wochen"},  // the field: 2,48015873015873E-05
      {"15", "Einheit*3", "etwa 0,000173611 Tage"},     // the field: 0,000173611111111111
      {"Einheit*3 1", "Einheit", "etwa 0,142857 Wochen"},
      {"Einheit*3 14", "Einheit", "2 Wochen"},
      {"Einheit*6 1", "Einheit", "31536000 Sekunden"},
      {"Einheit 1", "=", "1 Minute"},
      {"", "paste:1,5", "Nicht eingefügt: passt nicht in das Feld Dezimal, Sekunden"},
      {"", "paste:90", "90 Sekunden"},
  };
  for (const auto& [setup, step, words] : rows) {
    Calculator c;
    c.run(setup);
    c.run(step);
    ASSERT_TRUE(c.last) << setup << " | " << step;
    EXPECT_EQ(toUtf8(c.last->spoken), words) << setup << " | " << step;
  }
}

}  // namespace
// Each value line of a column's block reads back to the value its line gave,
// in every field and unit, and the block's last line holds the sum that "="
// then gives.
TEST(ColumnSum, EachLineOfTheBlockReadsBackToItsValue) {
  const Text column[] = {u"1:30", u"2,5", u"PT1H30M", u"1 Jahr 00:30:00", u"3 Tage", u"0,5 min"};
  Text clip;
  for (const Text& line : column) clip += line + u"\r\n";
  for (const char* setup : {"", "Einheit*2", "Einheit*4", "Einheit*6", "Tab", "Tab*3", "Tab*5"}) {
    Calculator c;
    c.run(setup);
    const Unit& u = *c.form.state().unit();
    c.view.clipboard = clip;
    c.form.mnueditpastesum_Click();
    ASSERT_TRUE(c.view.messages.empty()) << setup;
    const auto& lines = c.form.history().lines();
    ASSERT_EQ(lines.size(), std::size(column) + 1) << setup;
    double total = 0;
    for (std::size_t k = 0; k < std::size(column); ++k) {
      const auto value = parseDuration(column[k], u);
      ASSERT_TRUE(value) << setup << ": " << toUtf8(column[k]);
      EXPECT_EQ(parseDuration(lines[k].text, u), value) << setup << ": " << toUtf8(lines[k].text);
      total += *value;
    }
    EXPECT_EQ(lines.back().seconds, total) << setup;
    c.run("=");
    EXPECT_EQ(c.form.dblSeconds1, total) << setup;
  }
}

TEST(ColumnSum, SaysHowManyValuesAndTheSum) {
  const struct {
    const char* setup;
    const char16_t* clip;
    const char* words;
  } cases[] = {
      {"Einheit*2", u"8:15\n7:45\n9:00", "3 Werte, Summe 25 Stunden"},
      {"", u"\n90\n", "1 Wert, Summe 90 Sekunden"},
      {"Tab*5", u"1:30\n0:30", "2 Werte, Summe 02:00:00"},
      {"Tab", u"1 Woche\n1 Tag", "2 Werte, Summe 1 Woche 1 Tag"},
      {"90", u"0:01\n30", "2 Werte, Summe 90 Sekunden"},                    // what the field held: said all the same
      {"", u"8:15\nDauer", ""},                                             // the warning speaks for itself
      {"20 - 50 =", u"8:15\n7:45", "Negative Zeit: weiter mit C oder CE"},  // nothing entered over it
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run(p.setup);
    c.view.clipboard = p.clip;
    EXPECT_EQ(toUtf8(c.form.run(Command::PasteSum).spoken), p.words) << p.setup;
  }
}

// More than a field's paste fetches, up to as many values as the history keeps.
TEST(ColumnSum, AsManyLinesAsTheHistoryKeeps) {
  Text clip;
  for (std::size_t k = 0; k < kMaxColumnValues; ++k) clip += u"0:01:00\r\n";
  ASSERT_GT(toUtf8(clip).size(), kFieldClipboardBytes);
  Calculator c;
  c.view.clipboard = clip;
  c.form.mnueditpastesum_Click();
  EXPECT_TRUE(c.view.messages.empty());
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "600000");
  EXPECT_EQ(toUtf8(c.form.history().lines().back().text),
            "Summe 600000 Sekunden  |  0 Jahre 0 Monate 0 Wochen 6 Tage 22:40:00");
  c.view.clipboard = clip + u"0:01:00";
  c.form.mnueditpastesum_Click();
  ASSERT_EQ(c.view.messages.size(), 1u);
  EXPECT_EQ(c.view.messages[0].text, kTooManyLines);
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "600000");
}
