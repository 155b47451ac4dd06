// SPDX-License-Identifier: GPL-3.0-or-later
#include "time/units.h"

#include <gtest/gtest.h>

using namespace tivaro;

TEST(Units, TableIsConsistent) {
  auto table = unitTable();
  for (const Unit& u : table) {
    EXPECT_EQ(toSeconds(1, u), u.factor) << u.name;
    // Dividing step by step may round, hence the tolerance; the product above must match exactly.
    EXPECT_DOUBLE_EQ(fromSeconds(u.factor, u), 1) << u.name;
    // Comparing addresses shows that the lookup returns the table's own entry and not a copy.
    EXPECT_EQ(findUnit(u.code), &u);
  }
  // The stepping order visits every unit once and wraps.
  UnitId id = UnitId::Second;
  for (std::size_t i = 0; i < kUnitCount; ++i) id = unit(id).next;
  EXPECT_EQ(id, UnitId::Second);
}

TEST(Units, CodesAreCaseSensitive) {
  // Minute and month differ only in case, so folding the case of codes would merge them.
  EXPECT_EQ(findUnit(u"mm")->id, UnitId::Minute);
  EXPECT_EQ(findUnit(u"MM")->id, UnitId::Month);
  for (const char16_t* code : {u"Mm", u"ss ", u"", u"SS", u"yy"}) EXPECT_EQ(findUnit(code), nullptr);
}

TEST(Units, ChainsMultiplyAndDivideLeftToRight) {
  EXPECT_EQ(fromSeconds(90, *findUnit(u"mm")), 1.5);
  EXPECT_EQ(fromSeconds(5400, *findUnit(u"hh")), 1.5);
  EXPECT_EQ(fromSeconds(90.4, *findUnit(u"ss")), 90.4);
  // Each division can round, so the expected value repeats the same order of steps instead of
  // dividing once by 604800.
  EXPECT_EQ(fromSeconds(86400, *findUnit(u"WW")), ((86400.0 / 60 / 60) / 24) / 7);
  EXPECT_EQ(toSeconds(1.5, *findUnit(u"WW")), 1.5 * 7 * 24 * 60 * 60);
}
