// The main window's operations, replayed against an in-memory window:
// keys in, texts out.
#include "calculator/frmMain.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fake_view.h"

using namespace tivaro;
using tivaro::testing::FakeView;

namespace {

struct Calculator {
  FakeView view;
  frmMain form{view};
  Calculator() { form.Activate(); }

  // Tokens: digits, "," ":" "<" (back) "C" "CE" "U" (Einheit) "T" (Tab) "+" "-" "=" are mouse clicks
  // (ignored on a disabled button, as a real one is); "k<code>" or "k<code>s<shift>" a key press;
  // "p<text>" a paste of <text> ("_" stands for a blank); "copy".
  void run(const std::string& keys) {
    std::istringstream in(keys);
    std::string t;
    while (in >> t) step(t);
  }

  void step(const std::string& t) {
    static const std::pair<const char*, Ctl> kButtons[] = {
        {",", Ctl::btnDecimalpoint}, {":", Ctl::btnDoublepoint}, {"<", Ctl::btnBack}, {"C", Ctl::btnClear},
        {"CE", Ctl::btnClearext},    {"U", Ctl::btnUnit},        {"T", Ctl::btnTab},  {"+", Ctl::btnOperat1},
        {"-", Ctl::btnOperat2},      {"=", Ctl::btnSum}};
    if (t.size() == 1 && t[0] >= '0' && t[0] <= '9') return click(*btnLetter(t[0] - '0'));
    for (auto [name, c] : kButtons)
      if (t == name) return click(c);
    if (t == "copy") return form.mnueditcopy_Click();
    if (t[0] == 'p') {
      std::string text = t.substr(1);
      for (char& ch : text)
        if (ch == '_') ch = ' ';
      view.clipboard = fromUtf8(text);
      return form.mnueditpaste_Click();
    }
    if (t[0] == 'k') {
      const auto s = t.find('s');
      std::int16_t code = static_cast<std::int16_t>(std::stoi(t.substr(1, s)));
      const auto shift = static_cast<std::int16_t>(s == std::string::npos ? 0 : std::stoi(t.substr(s + 1)));
      return form.Form_KeyDown(code, shift);
    }
    FAIL() << "unknown token " << t;
  }

  void click(Ctl c) {
    if (view.Enabled(c) == kTrue) form.click(c);
  }

  std::string text(Ctl c) const { return toUtf8(view.Caption(c)); }
  std::string timeFields() const {
    return text(Ctl::lblYears) + "|" + text(Ctl::lblMonths) + "|" + text(Ctl::lblWeeks) + "|" + text(Ctl::lblDays) +
           "|" + text(Ctl::lblHhmmss);
  }
  std::optional<Ctl> inputField() const {
    for (Ctl c : kFields)
      if (view.BackColor(c) == kWindowBackground) return c;
    return std::nullopt;
  }
  std::string disabledButtons() const {
    std::string out;
    for (Ctl c : {Ctl::btnUnit, Ctl::btnClear, Ctl::btnDoublepoint, Ctl::btnDecimalpoint, Ctl::btnTab, Ctl::btnSum,
                  Ctl::btnOperat1, Ctl::btnLetter0})
      if (view.Enabled(c) != kTrue) out += std::string(ctlName(c)) + " ";
    return out;
  }
};

struct Row {
  const char* keys;
  const char* decimal;
  const char* time;  // years|months|weeks|days|hhmmss, or nullptr when not checked
  const char* unit;  // nullptr when not checked
};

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
  EXPECT_TRUE(c.form.hasCaculate());
  EXPECT_FALSE(c.form.hasHelp());
}

TEST(Entry, EditsTheInputField) {
  const Row rows[] = {
      {"U 1 2 , 5", "12,5", nullptr, "mm"},
      {"U , 7", "0,7", nullptr, nullptr},
      {"U 5 , ,", "5,,", nullptr, nullptr},
      {"U 1 2 , 5 <", "12,", nullptr, nullptr},
      {"7 <", "0", nullptr, nullptr},
      {"1 2 C", "0", nullptr, nullptr},
      {"9 0 = 5", "905", nullptr, nullptr},
      {"T 3 0", "0", "30|0|0|0|00:00:00", nullptr},
      {"T T T T T 1 2 : 3 0 : 0 0", "0", "0|0|0|0|12:30:00", nullptr},
      {"T T T T T <", "0", "0|0|0|0|00:00:0", nullptr},
      {"T T T T T < 5", "0", "0|0|0|0|00:00:05", nullptr},
      {"T T T T T 7 <", "0", "0|0|0|0|00:00:00", nullptr},
      {"T T T T T 1 2 : 3 0 : 0 0 <", "0", "0|0|0|0|12:30:0", nullptr},
      {"T T T T T 1 C", "0", "0|0|0|0|00:00:00", nullptr},
      {"T 4 C", "0", "0|0|0|0|00:00:00", nullptr},
  };
  for (const Row& r : rows) check(r);
}

TEST(Entry, DigitAndCommaFlashAndMoveTheFocusToSum) {
  Calculator c;
  c.run("U");
  c.view.colorWrites.clear();
  c.run("5 ,");
  EXPECT_EQ(c.view.focus, Ctl::btnSum);
  const std::vector<std::pair<Ctl, Color>> flashes = {{Ctl::btnLetter5, k3DDarkShadow},
                                                      {Ctl::btnLetter5, kButtonFace},
                                                      {Ctl::btnDecimalpoint, k3DDarkShadow},
                                                      {Ctl::btnDecimalpoint, kButtonFace}};
  EXPECT_EQ(c.view.colorWrites, flashes);
  c.view.focus.reset();
  c.run("T T T T T T T T T T :");
  EXPECT_FALSE(c.view.focus) << "the colon leaves the focus alone";
}

TEST(Calculation, ChainOfOperations) {
  const Row rows[] = {
      {"9 0 + 3 0 =", "120", "0|0|0|0|00:02:00", "ss"},
      {"1 0 + 2 0 - 5 =", "25", nullptr, nullptr},
      {"1 0 - 2 0 + 1 5 =", "5", nullptr, nullptr},
      {"1 0 + 2 0 + 5 =", "35", nullptr, nullptr},
      {"9 0 =", "90", "0|0|0|0|00:01:30", nullptr},
      {"9 0 + 3 0 = + 3 0 =", "150", nullptr, nullptr},
      {"9 0 + 3 0 = - 3 0 =", "90", nullptr, nullptr},
      {"9 0 + 3 0 = =", "120", nullptr, nullptr},
      {"5 0 - - 2 0 =", "30", nullptr, nullptr},
      {"3 0 - 3 0 =", "0", "0|0|0|0|00:00:00", nullptr},
      {"U U 1 , 5 + 0 , 5 =", "2", "0|0|0|0|02:00:00", "hh"},
      {"U U 1 2 + T T T T 1 =", "36", "0|0|0|1|12:00:00", "hh"},
      {"U 0 , 0 1 + 0 , 0 1 =", "0,0333333333333333", "0|0|0|0|00:00:02", "mm"},
      {"U U U U U U 1 + T 1 =", "2", "2|0|0|0|00:00:00", "YY"},
      {"9 0 + T T T T T 0 1 : 3 0 : 0 0 =", "5490", "0|0|0|0|01:31:30", "ss"},
      {"2 0 + 1 0 - T T T T T 0 0 : 0 0 : 0 5 =", "25", nullptr, nullptr},
  };
  for (const Row& r : rows) check(r);
}

TEST(Calculation, PlusResetsTheFieldsItReadFrom) {
  Calculator c;
  c.run("T 2 T T T T 0 1 : 0 0 : 0 0 T 5");  // time fields filled, back in the decimal field
  c.run("+");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "0");
  EXPECT_EQ(c.timeFields(), "2|0|0|0|00:00:00") << "count fields keep their texts";
  c.run("T 3 +");
  EXPECT_EQ(c.timeFields(), "0|0|0|0|00:00:00");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "0") << "the decimal field keeps its text";
  EXPECT_EQ(c.form.strOperator, u"Plus");
  EXPECT_EQ(c.inputField(), Ctl::lblYears);
}

TEST(Calculation, NegativeResultLocksTheKeypad) {
  Calculator c;
  c.run("2 0 - 5 0 =");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "Negative Zeit");
  EXPECT_EQ(c.form.strOperator, u"Minus");
  EXPECT_EQ(c.form.dblSeconds1, -30);
  EXPECT_EQ(c.disabledButtons(),
            "btnUnit btnClear btnDoublepoint btnDecimalpoint btnTab btnSum btnOperat(1) btnLetter(0) ");
  EXPECT_EQ(c.view.Enabled(Ctl::btnClearext), kTrue);
  EXPECT_EQ(c.view.Enabled(Ctl::btnBack), kTrue);

  // The keys still reach operations; the unreadable text makes them do nothing.
  const auto before = c.view.snapshot();
  c.run("k107 k109 k108 k113 k9");
  EXPECT_EQ(c.view.snapshot(), before);
  EXPECT_TRUE(c.view.messages.empty());
  EXPECT_EQ(c.form.dblSeconds1, -30);

  // A digit key is still entered; the focus stays off the disabled "=".
  c.view.focus.reset();
  c.run("k46 k53");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "5");
  EXPECT_FALSE(c.view.focus);
  EXPECT_EQ(c.view.Enabled(Ctl::btnSum), kFalse);

  c.run("k27");
  Calculator fresh;
  EXPECT_EQ(c.view.snapshot(), fresh.view.snapshot());
}

TEST(Calculation, NegativeInACountFieldIsNotRead) {
  Calculator c;
  c.run("T 1 - 2 =");
  EXPECT_EQ(c.text(Ctl::lblYears), "Negative Zeit");
  const auto before = c.view.snapshot();
  c.run("k9 k9 k9 k9 k9 k107 k108");  // Tab would strand the text where nothing reads it
  EXPECT_EQ(c.inputField(), Ctl::lblYears);
  EXPECT_EQ(c.view.snapshot(), before);
  EXPECT_TRUE(c.view.messages.empty());
  c.run("k46 k9");  // cleared, the field step works again
  EXPECT_EQ(c.text(Ctl::lblYears), "0");
  EXPECT_EQ(c.inputField(), Ctl::lblMonths);
}

TEST(Warnings, LeaveEveryStateAsItWas) {
  const struct {
    const char* setup;
    const char* trigger;
    const char16_t* message;
  } cases[] = {
      {"U 1 , 5 , 2", "+", kTooManyCommas},
      {"U 1 , 5 , 2", "=", kTooManyCommas},
      {"U 1 , 5 , 2", "U", kTooManyCommas},
      {"U 1 , 5 , 2", "T", kTooManyCommas},
      {"9 + U 1 , ,", "k109", kTooManyCommas},
      {"T T T T T 2 : 0 0 : 0 0", "T", kNotATime},
      {"T T T T T 1 2 : 6 0 : 0 0", "T", kNotATime},
      {"5 + T T T T T 2 5 : 0 0 : 0 0", "=", kNotATime},
      {"5 + T 1 T T T T 2 : 0 0 : 0 0", "+", kNotATime},
      {"T T T 1 T T 1 2 : 3 0 : 0 0 0", "T", kNotATime},
  };
  for (const auto& w : cases) {
    Calculator c;
    c.run(w.setup);
    const auto before = c.view.snapshot();
    const double s = c.form.dblSeconds, s1 = c.form.dblSeconds1;
    const Text op = c.form.strOperator, unit = c.form.strUniton;
    c.run(w.trigger);
    ASSERT_EQ(c.view.messages.size(), 1u) << w.setup << " / " << w.trigger;
    EXPECT_EQ(c.view.messages[0].text, w.message);
    EXPECT_EQ(c.view.messages[0].title, u"Warnung");
    EXPECT_EQ(c.view.snapshot(), before) << w.setup << " / " << w.trigger;
    EXPECT_EQ(c.form.dblSeconds, s);
    EXPECT_EQ(c.form.dblSeconds1, s1);
    EXPECT_EQ(c.form.strOperator, op);
    EXPECT_EQ(c.form.strUniton, unit);
  }
}

TEST(Overflow, ChangesNothing) {
  const struct {
    const char* setup;
    const char* trigger;
  } cases[] = {
      {"U U U U U U p9E+307", "U"}, {"U U U U U U p9E+307", "T"}, {"U U U U U U p9E+307", "="},
      {"U U U U U U p9E+307", "+"}, {"p1E+308 + p1E+308", "+"},   {"p1E+308 + p1E+308", "="},
      {"T p9E+307 T T T T", "T"},   {"T p9E+307 T T T T", "="},
  };
  for (const auto& o : cases) {
    Calculator c;
    c.run(o.setup);
    const auto before = c.view.snapshot();
    const double s = c.form.dblSeconds, s1 = c.form.dblSeconds1;
    c.run(o.trigger);
    EXPECT_EQ(c.view.snapshot(), before) << o.setup << " / " << o.trigger;
    EXPECT_EQ(c.form.dblSeconds, s);
    EXPECT_EQ(c.form.dblSeconds1, s1);
    EXPECT_TRUE(c.view.messages.empty());
    for (const Text& t : c.view.caption) {
      EXPECT_EQ(t.find(u"inf"), Text::npos);
      EXPECT_EQ(t.find(u"nan"), Text::npos);
    }
  }
}

TEST(UnitStep, StepsThroughTheUnits) {
  const Row rows[] = {
      {"9 0 U", "1,5", "0|0|0|0|00:01:30", "mm"},
      {"U U 3 6 U", "1,5", "0|0|0|1|12:00:00", "DD"},
      {"U U U U U U 1 U", "31536000", "1|0|0|0|00:00:00", "ss"},
      {"9 0 U U U U U U U", "90", nullptr, "ss"},
      {"U 0 , 0 1 U", "0,000166666666666667", "0|0|0|0|00:00:01", "hh"},
      {"U U U U U U 1 T T T T T T", "1", "1|0|0|0|00:00:00", "YY"},
      {"U U U T 1 T T T T T", "365", "1|0|0|0|00:00:00", "DD"},
      {"U 0 , 0 1 T T T T T T", "0,0166666666666667", "0|0|0|0|00:00:01", "mm"},
      {"U U 1 , 5 T", "1,5", "0|0|0|0|01:30:00", "hh"},
  };
  for (const Row& r : rows) check(r);
}

TEST(UnitStep, LocksAndPanel) {
  Calculator c;
  c.run("9 0 U");
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint ");
  c.run("U U U U U U");
  EXPECT_EQ(c.form.strUniton, u"ss");
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint btnDecimalpoint ");

  Calculator h;
  h.run("U U 1 , 5 T");
  EXPECT_EQ(h.inputField(), Ctl::lblYears);
  EXPECT_EQ(h.view.BackColor(Ctl::lblUnit), kButtonFace);
  EXPECT_EQ(h.view.BackColor(Ctl::lblAhour), kButtonFace);
  EXPECT_EQ(h.view.Visible(Ctl::lblAhour), kTrue);
  EXPECT_EQ(h.disabledButtons(), "btnUnit btnDoublepoint btnDecimalpoint ");
  h.run("T T T T");
  EXPECT_EQ(h.disabledButtons(), "btnUnit btnDecimalpoint ");
  h.run("T");
  EXPECT_EQ(h.inputField(), Ctl::lblInputDecimal);
  EXPECT_EQ(h.text(Ctl::lblInputDecimal), "1,5");
  EXPECT_EQ(h.view.BackColor(Ctl::lblUnit), kWindowBackground);
  EXPECT_EQ(h.view.BackColor(Ctl::lblAyear), kWindowBackground);
  EXPECT_EQ(h.disabledButtons(), "btnDoublepoint ");

  // Back in seconds the comma is enabled after a field cycle, as the row says.
  Calculator s;
  s.run("T T T T T T");
  EXPECT_EQ(s.disabledButtons(), "btnDoublepoint ");
}

TEST(UnitStep, FromACountFieldByKey) {
  Calculator c;
  c.run("9 0 T 4 k113");
  EXPECT_EQ(c.inputField(), Ctl::lblYears);
  EXPECT_EQ(c.timeFields(), "0|0|0|0|00:01:30") << "the breakdown overwrites the edited field";
  EXPECT_EQ(c.form.strUniton, u"mm");
  EXPECT_EQ(c.disabledButtons(), "btnDoublepoint ") << "the switch to minutes sets its own lock";
}

TEST(ClearEverything, GivesTheStartState) {
  for (const char* setup : {"T T T T T 1 2", "U U U U U 5", "5 - 3", "2 0 - 5 0 =", "U 1 , , T"}) {
    Calculator c;
    c.run(setup);
    c.run("CE");
    Calculator fresh;
    EXPECT_EQ(c.view.snapshot(), fresh.view.snapshot()) << setup;
    EXPECT_EQ(c.form.dblSeconds, 0);
    EXPECT_EQ(c.form.dblSeconds1, 0);
    EXPECT_EQ(c.form.strOperator, u"");
    EXPECT_EQ(c.form.strUniton, u"ss");
  }
}

TEST(Activate, OnlyTheFirstActivationSetsUp) {
  Calculator c;
  c.run("U T");
  const auto before = c.view.snapshot();
  c.form.Activate();
  EXPECT_EQ(c.form.strUniton, u"mm");
  EXPECT_EQ(c.view.snapshot(), before);

  Calculator n;
  n.run("2 0 - 5 0 =");
  n.form.mnuinfo_Click();
  n.form.Activate();
  EXPECT_EQ(n.view.infoShown, 1);
  EXPECT_EQ(n.view.Enabled(Ctl::btnSum), kFalse) << "a negative result stays locked";
}

TEST(Activate, InfoWindowKeepsTheUnitForTheNextSum) {
  Calculator c;
  c.run("U 1 , 5");
  c.form.mnuinfo_Click();
  c.form.Activate();
  c.run("+ 3 0 =");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "31,5");
  EXPECT_EQ(c.text(Ctl::lblHhmmss), "00:31:30");
}

TEST(Keyboard, FilterPerField) {
  const Row rows[] = {
      {"k188 k110 k53", "5", nullptr, "ss"},
      {"k113 k188 k53 k110", "0,5,", nullptr, "mm"},
      {"k113 k9 k188 k110 k16s1 k51", "0", "3|0|0|0|00:00:00", nullptr},
      {"k9 k9 k9 k9 k9 k49 k16s1 k50 k188 k110", "0", "0|0|0|0|1:2", nullptr},
      {"k9 k9 k9 k9 k9 k49 k16s3 k50", "0", "0|0|0|0|12", nullptr},
      {"k49s1 k50s2 k99s4", "123", nullptr, nullptr},
      {"k9 k55 k107 k57 k109 k8 k9", "0", "0|0|0|0|00:00:00", nullptr},
      {"k9 k52 k8", "0", "0|0|0|0|00:00:00", nullptr},
      {"k57 k48 k187 k189 k106 k111 k13 k65 k107 k51 k48 k108", "120", "0|0|0|0|00:02:00", nullptr},
      {"k57 k48 k107 k51 k48 k13", "30", nullptr, nullptr},
      {"k53 k46", "0", nullptr, nullptr},
      {"k53 k27", "0", nullptr, "ss"},
      {"k57 k48 k113", "1,5", "0|0|0|0|00:01:30", "mm"},
  };
  for (const Row& r : rows) check(r);
}

TEST(Keyboard, ShiftTabInTheTimeFieldAppendsAColonThenSteps) {
  Calculator c;
  c.run("k9 k9 k9 k9 k9 k49 k50 k16s1 k9s1");
  EXPECT_EQ(c.view.messages.size(), 1u) << "12: is not a time";
  EXPECT_EQ(c.text(Ctl::lblHhmmss), "12:");
}

TEST(Keyboard, F2WorksWhileEinheitIsDisabled) {
  Calculator c;
  c.run("9 0 T T T T T");
  EXPECT_EQ(c.view.Enabled(Ctl::btnUnit), kFalse);
  c.run("k113");
  EXPECT_EQ(c.form.strUniton, u"mm");
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "1,5");
  EXPECT_EQ(c.inputField(), Ctl::lblHhmmss);
}

TEST(Help, MenuAndF1MakeTheSameCall) {
  Calculator c;
  c.form.mnuhelphelp_Click();
  c.run("k112");
  ASSERT_EQ(c.view.helpCalls.size(), 2u);
  EXPECT_EQ(c.view.helpCalls[0], c.view.helpCalls[1]);
  EXPECT_EQ(c.view.helpCalls[0].first, u"/opt/tivaro/Tivaro.chm");
  EXPECT_EQ(c.view.helpCalls[0].second, u"");
  EXPECT_TRUE(c.form.hasHelp());
  c.form.Unload();
  EXPECT_FALSE(c.form.hasHelp());
  EXPECT_FALSE(c.form.hasCaculate());
}

TEST(Clipboard, PasteChecksTheTextForTheField) {
  // field: the setup that makes it the input field; pasted: the text afterwards, or the old one.
  const struct {
    const char* setup;
    const char* clip;
    bool pasted;
  } cases[] = {
      {"T T T T T", "12:30:00", true},
      {"T T T T T", "12:30", false},
      {"T T T T T", "25:00:00", false},
      {"T T T T T", "1,5", false},
      {"T T T T T", "12:30:0ä", false},
      {"T T T T T", " 12:30:00\n", true},
      {"", "90", true},
      {"", "1,5", false},
      {"U", "1,5", true},
      {"T", "1,5", false},
      {"U T", "1,5", true},
      {"", "abc", false},
      {"", "", false},
      {"T", "", false},
      {"", " 90\n", true},
      {"", "\t90\r\n", true},
      {"", "-5", true},
      {"", "1E+400", false},
      {"", "9 0", false},
      {"", "٩٠", false},
      {"T T T T T", "", false},
  };
  for (const auto& p : cases) {
    Calculator c;
    c.run(p.setup);
    c.run("7");
    const auto field = *c.inputField();
    const Text before = c.view.Caption(field);
    c.view.clipboard = fromUtf8(p.clip);
    c.form.mnueditpaste_Click();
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
  c.run("4 2");
  c.view.clipboard = Text(1 << 20, u'9');
  c.form.mnueditpaste_Click();
  EXPECT_EQ(c.text(Ctl::lblInputDecimal), "42");
}

TEST(Clipboard, CopyPutsTheInputFieldOnTheClipboard) {
  Calculator c;
  c.run("2 0 - 5 0 = copy");
  EXPECT_EQ(c.view.clipboard, u"Negative Zeit");
  c.run("CE T T T T T copy");
  EXPECT_EQ(c.view.clipboard, u"00:00:00");
}

// Every text the program writes reads back, and no edit changes a value's size.
TEST(Calculation, CompositionAndEditingStayReadable) {
  const Row rows[] = {
      // Fractions of counts are composed into whole seconds.
      {"T k113 1 , 1 + =", "578160", "1|1|0|6|12:00:00", "mm"},
      {"U T p1,1 + =", "578160", "1|1|0|6|12:00:00", "mm"},
      {"k113 k9 p1,1 k107 k108", "578160", "1|1|0|6|12:00:00", "mm"},
      {"T T T T k113 1 , 1 + =", "1584", "0|0|0|1|02:24:00", "mm"},
      {"U T T T T p0,01 + =", "14,4", "0|0|0|0|00:14:24", "mm"},
      {"U k9 k9 k9 k9 p0,01 k107 k108", "14,4", "0|0|0|0|00:14:24", "mm"},
      // A fraction of a second in a pasted time text, halves to even.
      {"T T T T T p00:01:,5 + =", "60", "0|0|0|0|00:01:00", "ss"},
      {"T T T T T p00:00:,5 =", "0", "0|0|0|0|00:00:00", "ss"},
      {"U T T T T T p00:01:,5 T", "1", "0|0|0|0|00:01:,5", "mm"},
      {"U U T T T T p0,01 T T", "0,24", "0|0|0|0,01|00:00:00", "hh"},
      // A number in exponent form is replaced, never cut or extended.
      {"1 U U U U U U <", "0", "0|0|0|0|00:00:01", "YY"},
      {"1 U U U U U U 5", "5", nullptr, "YY"},
      {"1 U U U U U U ,", "0,", nullptr, "YY"},
      {"1 U U U U U U , 5 + =", "0,5", "0|6|0|2|12:00:00", "YY"},
      {"k49 k113 k113 k113 k113 k113 k113 k8", "0", nullptr, "YY"},
      {"k49 k113 k113 k113 k113 k113 k113 k8 k8", "0", nullptr, "YY"},
      {"k49 k113 k113 k113 k113 k113 k113 k53", "5", nullptr, "YY"},
      {"k49 k113 k113 k113 k113 k113 k113 k110", "0,", nullptr, "YY"},
      {"1 + U U U U U U = <", "0", "0|0|0|0|00:00:01", "YY"},
      {"p1E+15 5", "5", nullptr, "ss"},
      {"p1E+15 k8", "0", nullptr, "ss"},
      {"p1e5 <", "0", nullptr, "ss"},
      {"T p1E+15 7", "0", "7|0|0|0|00:00:00", "ss"},
      {"T p1E+15 k8", "0", "0|0|0|0|00:00:00", "ss"},
      // Plain texts are still edited character by character.
      {"U 1 2 , 5 < <", "12", nullptr, "mm"},
  };
  for (const Row& r : rows) check(r);

  // Leaving the time field, the composed operand itself is whole.
  Calculator c;
  c.run("U U T T T T p0,01 T T");
  EXPECT_EQ(c.form.dblSeconds, 864);
}

// The negative-result text is never edited and never left behind; clearing
// is the way out.
TEST(Calculation, NegativeResultTextIsNotEdited) {
  const char* setups[] = {"2 0 - 5 0 =", "T 1 - 2 =", "T T T T T 0 0 : 0 0 : 0 1 - 0 0 : 0 0 : 0 2 ="};
  const char* triggers[] = {"<", "k8", "k53", "k96", "k188", "k110", "k16s1", "k9", "k113", "5 , : T U"};
  for (const char* setup : setups) {
    for (const char* trigger : triggers) {
      Calculator c;
      c.run(setup);
      const Ctl field = *c.inputField();
      ASSERT_EQ(c.text(field), "Negative Zeit") << setup;
      const auto before = c.view.snapshot();
      const Text unit = c.form.strUniton;
      c.run(trigger);
      EXPECT_EQ(c.view.snapshot(), before) << setup << " / " << trigger;
      EXPECT_EQ(c.form.strUniton, unit) << setup << " / " << trigger;
      EXPECT_TRUE(c.view.messages.empty()) << setup << " / " << trigger;
    }
    Calculator c;
    c.run(setup);
    const Ctl field = *c.inputField();
    c.run("k46");
    EXPECT_EQ(c.text(field), field == Ctl::lblHhmmss ? "00:00:00" : "0") << setup;
    EXPECT_EQ(c.view.Enabled(Ctl::btnSum), kFalse) << "the keypad stays locked";
    c.run("k53");
    EXPECT_EQ(c.text(field), "5") << setup;
    c.run("k27");
    Calculator fresh;
    EXPECT_EQ(c.view.snapshot(), fresh.view.snapshot()) << setup;
  }
}
