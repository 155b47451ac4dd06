// SPDX-License-Identifier: GPL-3.0-or-later
#include "time/durationcolumn.h"

#include <gtest/gtest.h>

#include <vector>

#include "time/durationtext.h"
#include "time/units.h"

using namespace tivaro;

namespace {

using V = ColumnVerdict;

struct Row {
  const char16_t* text;
  UnitId unit;  // the current unit
  V verdict;
  std::vector<double> values;  // for a sum
  std::size_t badLine = 0;     // for a named line
  const char16_t* badText = u"";
  std::size_t otherBad = 0;
};

// clang-format off
const Row kRows[] = {
    // Line ends LF, CR LF and CR; blank lines skipped but counted.
    {u"8:15\n7:45\n9:00",                  UnitId::Second, V::Sum, {29700, 27900, 32400}},
    {u"8:15\r\n7:45\r\n9:00\r\n",          UnitId::Second, V::Sum, {29700, 27900, 32400}},
    {u"8:15\r7:45\r9:00",                  UnitId::Second, V::Sum, {29700, 27900, 32400}},
    {u"8:15\r\n7:45\n9:00\r",              UnitId::Second, V::Sum, {29700, 27900, 32400}},
    {u"\n\n 8:15 \n\t\n\u00A0\r\n7:45\n\n",UnitId::Second, V::Sum, {29700, 27900}},
    {u"\r\n\r\n1 h",                       UnitId::Second, V::Sum, {3600}},
    // Every notation of one duration, bare numbers in the current unit, the history's lines.
    {u"1:30\n1h30m\nPT1H30M\n1,5 Stunden\n90", UnitId::Minute, V::Sum, {5400, 5400, 5400, 5400, 5400}},
    {u"2,5\n0,5\n3,5",                     UnitId::Second, V::Sum, {2, 0, 4}},  // each line to its whole seconds first
    {u"1 Jahr 00:30:00\n= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00\n00:00:01",
                                           UnitId::Second, V::Sum, {31537800, 7200, 1}},
    {u"1h 30\n2m30",                       UnitId::Second, V::Sum, {5400, 150}},
    {u"0\n0",                              UnitId::Second, V::Sum, {0, 0}},
    // One line reads as one duration text does, cells and all.
    {u"1h\t30m",                           UnitId::Second, V::Sum, {5400}},
    {u"Dauer",                             UnitId::Second, V::NoDuration, {}},
    {u"9007199254740992 s\n",              UnitId::Second, V::TooLarge, {}},
    // Nothing to read.
    {u"",                                  UnitId::Second, V::NoDuration, {}},
    {u" \r\n\t\n\r",                       UnitId::Second, V::NoDuration, {}},
    {u"Dauer\nSumme",                      UnitId::Second, V::NoDuration, {}},
    {u"Mo\t8:15\nDi\t7:45",                UnitId::Second, V::NoDuration, {}},  // two columns
    // The first line that is no duration, by its number and text, and how many more failed.
    {u"Dauer\n8:15\n7:45",                 UnitId::Second, V::BadLine, {}, 1, u"Dauer"},
    {u"8:15\n\n  Summe 16:00 \n7:45",      UnitId::Second, V::BadLine, {}, 3, u"Summe 16:00"},
    {u"8:15\r\n7:45\r\n-1:00\r\n",         UnitId::Second, V::BadLine, {}, 3, u"-1:00"},
    {u"8:15\n1h\t30m",                     UnitId::Second, V::BadLine, {}, 2, u"1h\t30m"},
    {u"8:15\t\n7:45\t",                    UnitId::Second, V::Sum, {29700, 27900}},  // an empty cell is a blank
    {u"8:15\r7:45\rx\ry\r1e20 s\r1:00",    UnitId::Second, V::BadLine, {}, 3, u"x", 2},
    {u"8:15\n1.500\n",                     UnitId::Second, V::BadLine, {}, 2, u"1.500"},
    // 2^53 s or more: a line, or the total of lines that each fit.
    {u"1:00\n9007199254740992 s",          UnitId::Second, V::TooLarge, {}},
    {u"9007199254740991 s\n1 s",           UnitId::Second, V::TooLarge, {}},
    {u"9007199254740990 s\n1 s",           UnitId::Second, V::Sum, {9007199254740990, 1}},
    {u"1E300 Jahre\n1E301 Jahre",          UnitId::Second, V::TooLarge, {}},
    // A total the current unit's field cannot show to the second.
    {u"285616414 Jahre\n285616414 Jahre",  UnitId::Year,   V::TooLarge, {}},
};
// clang-format on

TEST(DurationColumn, Table) {
  for (const Row& r : kRows) {
    const ColumnRead got = readDurationColumn(r.text, unit(r.unit));
    const std::string what = toUtf8(r.text);
    EXPECT_EQ(got.verdict, r.verdict) << what;
    EXPECT_EQ(got.values, r.values) << what;
    double total = 0;
    for (double v : r.values) total += v;
    EXPECT_EQ(got.total, total) << what;
    EXPECT_EQ(got.badLine, r.badLine) << what;
    EXPECT_EQ(got.badText, Text(r.badText)) << what;
    EXPECT_EQ(got.otherBad, r.otherBad) << what;
  }
}

// A column of one line gives exactly what the one duration text gives.
TEST(DurationColumn, OneLineIsOneDuration) {
  for (const char16_t* text : {u"1:30", u"1h\t30m", u" 90 \n", u"1.500", u"-1 h", u"9007199254740992 s", u"abc"}) {
    bool large = false;
    const auto one = parseDuration(text, unit(UnitId::Minute), &large);
    const ColumnRead got = readDurationColumn(text, unit(UnitId::Minute));
    if (one) {
      EXPECT_EQ(got.verdict, V::Sum) << toUtf8(text);
      EXPECT_EQ(got.total, *one) << toUtf8(text);
    } else {
      EXPECT_EQ(got.verdict, large ? V::TooLarge : V::NoDuration) << toUtf8(text);
    }
  }
}

// As many values as the history keeps, and not one more; blank lines do not count.
TEST(DurationColumn, AtMostAHistoryOfValues) {
  Text full;
  for (std::size_t k = 0; k < kMaxColumnValues; ++k) full += u"0:01\n\n";
  const ColumnRead read = readDurationColumn(full, unit(UnitId::Second));
  EXPECT_EQ(read.verdict, V::Sum);
  EXPECT_EQ(read.values.size(), kMaxColumnValues);
  EXPECT_EQ(read.total, 60.0 * kMaxColumnValues);
  EXPECT_EQ(readDurationColumn(full + u"0:01", unit(UnitId::Second)).verdict, V::TooManyLines);
}

}  // namespace
