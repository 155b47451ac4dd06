// SPDX-License-Identifier: GPL-3.0-or-later
#include "time/breakdown.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tivaro;

namespace {
// Checks the split of seconds into years, months, weeks, days and a clock text, and the way back.
// Exact texts are compared for a table of values, huge values are checked for form alone, whole
// seconds must survive a round trip, and hand-written fields are composed directly, including ones
// that must be refused.
struct Row {
  double seconds;
  const char *years, *months, *weeks, *days, *hhmmss;
};
}  // namespace

TEST(Breakdown, FieldTexts) {
  // Lengths are fixed: a year has 365 days and a month 30, so twelve months fall five days short
  // of a year. That is why 31535999 shows 12 months, 0 weeks, 4 days and 23:59:59 instead of
  // rolling over.
  const double Y = 31536000, M = 2592000, W = 604800, D = 86400;
  const Row rows[] = {
      {0, "0", "0", "0", "0", "00:00:00"},
      {59, "0", "0", "0", "0", "00:00:59"},
      {60, "0", "0", "0", "0", "00:01:00"},
      {90, "0", "0", "0", "0", "00:01:30"},
      {3599, "0", "0", "0", "0", "00:59:59"},
      {3600, "0", "0", "0", "0", "01:00:00"},
      {86399, "0", "0", "0", "0", "23:59:59"},
      {86400, "0", "0", "0", "1", "00:00:00"},
      {604800, "0", "0", "1", "0", "00:00:00"},
      {2591999, "0", "0", "4", "1", "23:59:59"},
      {2592000, "0", "1", "0", "0", "00:00:00"},
      {31535999, "0", "12", "0", "4", "23:59:59"},
      {31536000, "1", "0", "0", "0", "00:00:00"},
      {Y + M + 2 * W + 3 * D + 4 * 3600 + 5 * 60 + 6, "1", "1", "2", "3", "04:05:06"},
      {1e15, "31709791", "11", "4", "1", "01:46:40"},
      {90.5, "0", "0", "0", "0", "00:01:30,5"},
      {-90, "0", "0", "0", "0", "00:-1:-30"},
      {-300, "0", "0", "0", "0", "00:-5:00"},
      {36 * 3600, "0", "0", "0", "1", "12:00:00"},
      // Beyond 2^53 seconds: the parts of the exact value, none negative.
      {1e20, "3170979198376", "5", "2", "3", "09:46:40"},
      {1.7948672176931815e+22, "569148661115290", "11", "2", "1", "12:28:48"},
      {2.9800322482402763e+23, "9,44962026966095E+15", "0", "1", "1", "02:22:56"},
  };
  for (const Row& r : rows) {
    const BreakdownTexts t = breakdownTexts(r.seconds);
    EXPECT_EQ(toUtf8(t.years), r.years) << r.seconds;
    EXPECT_EQ(toUtf8(t.months), r.months) << r.seconds;
    EXPECT_EQ(toUtf8(t.weeks), r.weeks) << r.seconds;
    EXPECT_EQ(toUtf8(t.days), r.days) << r.seconds;
    EXPECT_EQ(toUtf8(t.hhmmss), r.hhmmss) << r.seconds;
  }
}

TEST(Breakdown, EveryPartIsReadableUpToTheLargestDouble) {
  for (double t : {std::numeric_limits<double>::max(), 1.7976931348623157e308 / 2, 1e300, 9.3e307}) {
    const BreakdownTexts b = breakdownTexts(t);
    for (const Text* part : {&b.years, &b.months, &b.weeks, &b.days})
      EXPECT_TRUE(readNumber(*part)) << t << ": " << toUtf8(*part);
    // Eight is the length of "00:00:00"; the next check rules out an empty group between two
    // colons.
    EXPECT_EQ(b.hhmmss.size() >= 8, true) << toUtf8(b.hhmmss);
    EXPECT_EQ(b.hhmmss.find(u"::"), Text::npos) << toUtf8(b.hhmmss);
    EXPECT_TRUE(isTimeText(b.hhmmss)) << t << ": " << toUtf8(b.hhmmss);
  }
}

TEST(Breakdown, ComposesBackExactlyForWholeSeconds) {
  // The seven-year value leaves 12345 seconds, which is 03:25:45, so both the year field and all
  // three clock groups take part. The comparison has no tolerance.
  for (double t : {0.0, 1.0, 59.0, 3599.0, 86399.0, 2591999.0, 31535999.0, 31536000.0 * 7 + 12345.0, 123456789.0}) {
    const BreakdownTexts b = breakdownTexts(t);
    EXPECT_EQ(composeSeconds(b.years, b.months, b.weeks, b.days, b.hhmmss), t) << t;
  }
}

TEST(Composition, ReadsTheFields) {
  EXPECT_EQ(composeSeconds(u"1", u"0", u"0", u"0", u"00:00:00"), 31536000);
  EXPECT_EQ(composeSeconds(u"0", u"0", u"0", u"1", u"01:30:00"), 86400 + 3600 + 30 * 60);
  EXPECT_EQ(composeSeconds(u"0", u"0", u"0", u"1,5", u"00:00:00"), 129600);
  // Fractions leave no binary residue: the operand is whole seconds, halves to even.
  EXPECT_EQ(composeSeconds(u"1,1", u"0", u"0", u"0", u"00:00:00"), 34689600);
  EXPECT_EQ(composeSeconds(u"0", u"0", u"0", u"0,01", u"00:00:00"), 864);
  // The seconds group may lack digits before or after its comma. Here it adds half a second, and
  // 60.5 rounds to the even 60.
  EXPECT_EQ(composeSeconds(u"0", u"0", u"0", u"0", u"00:01:,5"), 60);
  EXPECT_EQ(composeSeconds(u"0", u"0", u"0", u"0", u"00:00:1,"), 1);
  // 0.00001 days are 0.864 seconds, which round up to 1.
  EXPECT_EQ(composeSeconds(u"0", u"0", u"0", u"0,00001", u"00:00:00"), 1);
  EXPECT_FALSE(composeSeconds(u"Negative Zeit", u"0", u"0", u"0", u"00:00:00"));
  EXPECT_FALSE(composeSeconds(u"0", u"0", u"1,2,3", u"0", u"00:00:00"));
  EXPECT_FALSE(composeSeconds(u"9E+307", u"0", u"0", u"0", u"00:00:00"));  // not finite
}

TEST(TimeTextSeconds, ReadsTheThreeGroups) {
  EXPECT_EQ(timeTextSeconds(u"23:59:59"), 86399);
  EXPECT_EQ(timeTextSeconds(u"00:00:00"), 0);
  // The characters between the groups need not be colons: 01, 30 and 00 give 3600 + 1800 = 5400.
  // Letters inside a group are refused, as the next case shows.
  EXPECT_EQ(timeTextSeconds(u"01x30x00"), 5400);
  EXPECT_FALSE(timeTextSeconds(u"ab:00:00"));
}
