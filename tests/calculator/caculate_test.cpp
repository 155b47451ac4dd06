// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/caculate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calculator/windowstate.h"

using namespace tivaro;

namespace {

// Calls the calculator's methods directly and reads their effect from the window state they work
// on: locked buttons, visible indicators, backgrounds and texts. Each test gets a fresh state, but
// within a test it carries over from call to call, so the order of the steps matters. The two
// helpers list controls in the order of their tables, which the expected vectors have to follow.
std::vector<Ctl> disabled(const WindowState& v) {
  std::vector<Ctl> out;
  for (Ctl c : kLockableButtons)
    if (v.enabled(c) != kTrue) out.push_back(c);
  return out;
}

std::vector<Ctl> visibleIndicators(const WindowState& v) {
  std::vector<Ctl> out;
  for (Ctl c : kIndicators)
    if (v.visible(c) == kTrue) out.push_back(c);
  return out;
}

struct CaculateTest : ::testing::Test {
  WindowState view;  // the window the methods work on
  // Declared after `view`, because members are initialised in declaration order and this one is
  // built on it.
  caculate calc{view};
};

}  // namespace

TEST_F(CaculateTest, KeylockTakesOnlyMinusOneAsSet) {
  // The three kTrue arguments account for the three locked buttons; 1 and 2 are nonzero as well
  // but lock nothing.
  calc.Keylock(kTrue, 1, kFalse, kTrue, 1, kTrue, 2);
  EXPECT_EQ(disabled(view), (std::vector<Ctl>{Ctl::btnUnit, Ctl::btnDoublepoint, Ctl::btnDecimalpoint}));
  calc.Keylock(kNegativeResultPattern);
  EXPECT_EQ(disabled(view).size(), std::size(kLockableButtons));
  EXPECT_EQ(view.enabled(Ctl::btnClearext), kTrue);
  EXPECT_EQ(view.enabled(Ctl::btnBack), kTrue);
  // Follows a pattern that locked every lockable button, so this also shows that a pattern
  // releases the buttons it does not lock.
  calc.Keylock(kDecimalSecondsPattern);
  EXPECT_EQ(disabled(view), (std::vector<Ctl>{Ctl::btnDoublepoint, Ctl::btnDecimalpoint}));
}

TEST_F(CaculateTest, DisplaylockShowsOneIndicatorForExactCodes) {
  const struct {
    const char16_t* code;
    std::vector<Ctl> shown;
  } cases[] = {
      {u"ss", {Ctl::lblASecond}},
      {u"mm", {Ctl::lblAminute}},
      {u"hh", {Ctl::lblAhour}},
      {u"DD", {Ctl::lblAday}},
      {u"WW", {Ctl::lblAweek}},
      {u"MM", {Ctl::lblAmonth}},
      {u"YY", {Ctl::lblAyear}},
      {u"Mm", {}},
      {u"ss ", {}},
      {u"", {}},
      {u"SS", {}},
  };
  // All codes run on the same state: "Mm" comes right after "YY", so its empty list proves that an
  // unknown code hides the indicator shown before.
  for (const auto& c : cases) {
    calc.Displaylock(c.code);
    EXPECT_EQ(visibleIndicators(view), c.shown) << toUtf8(c.code);
  }
}

TEST_F(CaculateTest, ControlControlGivesTheOneHighlightedField) {
  for (Ctl field : kFields) {
    // Only the input is set; the highlight has to follow it, with no earlier field keeping the
    // window background.
    view.input = field;
    std::optional<Ctl> f;
    calc.controlControl(f);
    EXPECT_EQ(f, field);
    int highlighted = 0;
    for (Ctl c : kFields) highlighted += view.backColor(c) == kWindowBackground;
    EXPECT_EQ(highlighted, 1);
    EXPECT_EQ(view.backColor(field), kWindowBackground);
  }
}

TEST_F(CaculateTest, KeycodecontrolKeyByKey) {
  const Bool16 T = kTrue, F = kFalse;
  struct Flags {
    // A flag stops its keys only when it is exactly kFalse: key 110 becomes 0 with comma F but
    // stays 110 with comma 1.
    Bool16 letter, calc, colon, comma, tab;
  };
  const struct {
    // The shift value is compared whole, not bit by bit: with colon F, key 16 is dropped at shift
    // 1 and passes at shift 3.
    std::int16_t key, shift;
    Flags flags;
    std::int16_t out;
  } cases[] = {
      {96, 0, {F, T, T, T, T}, 0},  {105, 0, {F, T, T, T, T}, 0},   {48, 0, {F, T, T, T, T}, 0},
      {57, 0, {F, T, T, T, T}, 0},  {57, 0, {T, T, T, T, T}, 57},   {58, 0, {F, T, T, T, T}, 58},
      {188, 1, {T, T, T, F, T}, 0}, {110, 0, {T, T, T, F, T}, 0},   {110, 0, {T, T, T, 1, T}, 110},
      {16, 1, {T, T, F, T, T}, 0},  {16, 3, {T, T, F, T, T}, 16},   {16, 1, {T, T, T, T, T}, 16},
      {107, 0, {T, F, T, T, T}, 0}, {109, 0, {T, F, T, T, T}, 0},   {108, 0, {T, F, T, T, T}, 108},
      {9, 1, {T, T, T, T, F}, 0},   {9, 0, {T, T, T, T, 5}, 9},     {46, 0, {F, F, F, F, F}, 46},
      {27, 0, {F, F, F, F, F}, 27}, {113, 0, {F, F, F, F, F}, 113},
  };
  for (const auto& c : cases) {
    std::int16_t key = c.key;
    // Rewrites `key` in place, 0 meaning the key is swallowed. The two arguments fixed at F are
    // not varied by the table.
    calc.Keycodecontrol(key, c.shift, F, c.flags.letter, c.flags.calc, c.flags.colon, F, c.flags.comma, c.flags.tab);
    EXPECT_EQ(key, c.out) << "key " << c.key << " shift " << c.shift;
  }
}

TEST_F(CaculateTest, UnitSwitchesSetCodeIndicatorAndLock) {
  Text code = u"YY";
  Bool16 refresh = kFalse;
  // Halves go to the even neighbour: 89.5 and 90.5 both give 90.
  EXPECT_EQ(calc.caculateseconds(89.5, code, refresh), 90);
  EXPECT_EQ(calc.caculateseconds(90.5, code, refresh), 90);
  EXPECT_EQ(code, u"ss");
  EXPECT_EQ(visibleIndicators(view), std::vector<Ctl>{Ctl::lblASecond});
  EXPECT_EQ(disabled(view), (std::vector<Ctl>{Ctl::btnDoublepoint, Ctl::btnDecimalpoint}));

  EXPECT_EQ(calc.caculateMinute(90, code, refresh), 1.5);
  EXPECT_EQ(code, u"mm");
  EXPECT_EQ(disabled(view), std::vector<Ctl>{Ctl::btnDoublepoint});

  // Locks three buttons first. With `refresh` set, the unit switches below still change code and
  // indicator but must leave these three locked, where a switch without it would set its own lock.
  calc.Keylock(kCountFieldPattern);
  refresh = kTrue;
  calc.caculateseconds(5, code, refresh);
  EXPECT_EQ(code, u"ss");
  calc.caculateMinute(5, code, refresh);
  EXPECT_EQ(code, u"mm");
  EXPECT_EQ(visibleIndicators(view), std::vector<Ctl>{Ctl::lblAminute});
  EXPECT_EQ(disabled(view).size(), 3u) << "the key lock stays while refreshing";

  // The larger units take no `refresh` and leave the key lock alone: 5400 / 3600 is 1.5 and three
  // buttons stay locked.
  EXPECT_EQ(calc.caculateHours(5400, code), 1.5);
  EXPECT_EQ(code, u"hh");
  EXPECT_EQ(disabled(view).size(), 3u);
  EXPECT_EQ(calc.caculateDays(129600, code), 1.5);
  EXPECT_EQ(calc.caculateWeeks(604800, code), 1);
  EXPECT_EQ(calc.caculateMonth(2592000 * 3, code), 3);
  EXPECT_EQ(code, u"MM");
  // 1 / 31536000, a year being 365 days, written with a decimal comma and 15 significant digits.
  EXPECT_EQ(toUtf8(writeNumber(calc.caculateYears(1, code))), "3,17097919837646E-08");
  EXPECT_EQ(visibleIndicators(view), std::vector<Ctl>{Ctl::lblAyear});
}

TEST_F(CaculateTest, CaculateDecimal) {
  EXPECT_EQ(calc.caculateDecimal(90, u"mm"), 1.5);
  EXPECT_EQ(calc.caculateDecimal(5400, u"hh"), 1.5);
  // Seconds come back unrounded here, unlike from caculateseconds().
  EXPECT_EQ(calc.caculateDecimal(90.4, u"ss"), 90.4);
  EXPECT_EQ(calc.caculateDecimal(31536000, u"YY"), 1);
  EXPECT_DOUBLE_EQ(calc.caculateDecimal(86400, u"WW"), 1.0 / 7);
  EXPECT_EQ(calc.caculateDecimal(90, u"Mm"), 0);
  EXPECT_EQ(calc.caculateDecimal(90, u""), 0);
}

TEST_F(CaculateTest, Caculateseconds2RoundsToWholeSeconds) {
  // Halves round to even, so 2,5 gives 2 and 3,5 gives 4, while 0,01 minutes are 0.6 seconds and
  // give 1. An unknown code gives 0 even for text that is no number; with a known code such text
  // gives no value, and neither does 9E+307 years, which overflows a double.
  const struct {
    const char16_t* text;
    const char16_t* code;
    std::optional<double> out;
  } cases[] = {
      {u"1,5", u"mm", 90},
      {u"1", u"YY", 31536000},
      {u"0,5", u"DD", 43200},
      {u"2,5", u"ss", 2},
      {u"3,5", u"ss", 4},
      {u"0,5", u"ss", 0},
      {u"0,01", u"mm", 1},
      {u"7", u"Mm", 0},
      {u"Negative Zeit", u"Mm", 0},
      {u"Negative Zeit", u"ss", std::nullopt},
      {u"1,2,3", u"mm", std::nullopt},
      {u"9E+307", u"YY", std::nullopt},
  };
  for (const auto& c : cases) {
    view.setText(Ctl::lblInputDecimal, c.text);
    EXPECT_EQ(calc.caculateseconds2(Ctl::lblInputDecimal, c.code), c.out) << toUtf8(c.text) << " " << toUtf8(c.code);
  }
}

TEST_F(CaculateTest, BreakdownWritesTheTimeFields) {
  // The largest unit is taken out first and the rest passed down. The decimal field, first in
  // `texts`, keeps its 0, and fieldsinseconds() has to add the other five back to the same total.
  calc.caculateHHmmss(31536000.0 + 2592000 + 2 * 604800 + 3 * 86400 + 4 * 3600 + 5 * 60 + 6);
  EXPECT_EQ(view.texts, (std::array<Text, 6>{u"0", u"1", u"1", u"2", u"3", u"04:05:06"}));
  EXPECT_EQ(calc.fieldsinseconds(), 31536000.0 + 2592000 + 2 * 604800 + 3 * 86400 + 4 * 3600 + 5 * 60 + 6);
  // The separators are not checked, only the digits around them: 1 hour and 30 minutes are 5400
  // seconds.
  EXPECT_EQ(calc.hhmmssinseconds(u"01x30x00"), 5400);
  EXPECT_FALSE(calc.hhmmssinseconds(u"ab:00:00"));
}

TEST_F(CaculateTest, TextChecksAreSixteenBitBooleans) {
  // Compared with the number -1, so a method returning a plain 1 for true would fail here.
  EXPECT_EQ(calc.IsTime(u"23:59:59"), -1);
  EXPECT_EQ(calc.IsTime(u"24:00:00"), 0);
  EXPECT_EQ(calc.Decimalpointcontrol(u"1,5"), -1);
  EXPECT_EQ(calc.Decimalpointcontrol(u"1,,"), 0);
}
