// SPDX-License-Identifier: GPL-3.0-or-later
#include "time/exact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "time/breakdown.h"

using namespace tivaro;

// The decimal field's text reads back to the whole seconds it was written
// for, with the writing rule's 15 digits where they do, and none from 2^53 on.
TEST(Exact, DecimalTextReadsBackToTheSecond) {
  const struct {
    double seconds;
    UnitId unit;
    const char* text;  // nullptr: refused
  } cases[] = {
      {90, UnitId::Minute, "1,5"},
      {1, UnitId::Year, "3,17097919837646E-08"},
      {0.6, UnitId::Hour, "0,000166666666666667"},  // a fraction rounds as it did
      {2.5, UnitId::Minute, "0,0416666666666667"},  // a half second stays the writing rule's
      {9007199254740990, UnitId::Minute, "150119987579016,5"},
      {1234567890123457.5, UnitId::Day, "14288980209,76224"},
      {1234567890123456, UnitId::Second, "1234567890123456"},
      {9007199254740991, UnitId::Second, "9007199254740991"},
      {9007199254740992, UnitId::Second, nullptr},
      {9007199254740992, UnitId::Year, nullptr},
      {1e300, UnitId::Second, nullptr},
  };
  for (const auto& c : cases) {
    const Unit& u = unit(c.unit);
    const double value = c.unit == UnitId::Second ? roundHalfEven(c.seconds) : fromSeconds(c.seconds, u);
    const auto text = exactDecimalText(value, u, c.seconds);
    EXPECT_EQ(text.has_value(), c.text != nullptr) << c.seconds << " in " << u.name;
    if (!text || !c.text) continue;
    EXPECT_EQ(toUtf8(*text), c.text) << c.seconds << " in " << u.name;
    if (c.seconds != 2.5) {
      EXPECT_EQ(decimalTextSeconds(*text, u), roundHalfEven(c.seconds)) << c.text;
    }
  }
}

// Far below the limit every value has a text in every unit, also where the
// conversion into the unit and back misses its whole second.
TEST(Exact, EveryUnitHoldsValuesUpTo2Pow50) {
  std::vector<double> seconds = {900719925490995.375};  // stepped through every unit from 900719925490995
  for (double s = 1; s < 1125899906842624.0; s = s * 3.7 + 0.38) seconds.push_back(s);
  for (double s : seconds) {
    for (const Unit& u : unitTable()) {
      // As the field step writes it (the division chain) and as the unit step does (one division).
      for (double value : {fromSeconds(s, u), s / u.factor}) {
        if (u.id == UnitId::Second) value = roundHalfEven(s);
        const auto text = exactDecimalText(value, u, s);
        ASSERT_TRUE(text) << s << " in " << u.name;
        if (std::fabs(std::fabs(s - std::trunc(s)) - 0.5) > 1e-6) {
          EXPECT_EQ(decimalTextSeconds(*text, u), roundHalfEven(s)) << toUtf8(*text) << " in " << u.name;
        }
      }
    }
  }
}

TEST(Exact, LimitAndBreakdown) {
  EXPECT_TRUE(isExactSeconds(9007199254740991));
  EXPECT_TRUE(isExactSeconds(-9007199254740991));
  EXPECT_FALSE(isExactSeconds(9007199254740992));
  EXPECT_FALSE(isExactSeconds(9007199254740991.5 + 1));
  EXPECT_FALSE(isExactSeconds(1.0 / 0.0));
  for (double s : {0.0, 59.0, 31536000.0 - 1, 1e15 + 1, 9007199254740991.0}) EXPECT_TRUE(breakdownReadsBack(s)) << s;
  // Beyond the limit the breakdown no longer holds every second.
  EXPECT_FALSE(breakdownReadsBack(1e300));
}
