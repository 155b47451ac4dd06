// SPDX-License-Identifier: GPL-3.0-or-later
#include "time/durationtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "time/breakdown.h"
#include "time/units.h"

using namespace tivaro;

namespace {

// Checks how a duration text is turned into whole seconds. One table pairs texts with the current
// unit and either the expected seconds or a refusal; two smaller tests cover the flag for too
// large durations and the length limit. The last test goes the other way: it writes sampled
// seconds with the program's own number and breakdown functions and parses the results back. A
// refusal is an empty optional, which stays distinct from a valid zero: "P0D" gives 0, "P" gives
// nothing.
constexpr std::optional<double> kRefused = std::nullopt;

// One case of the table. The current unit matters when the text is a lone number: "90" is 5400 in
// minutes but 90 in seconds. With a unit in the text it has no say: "1 m" is 60 even when the
// current unit is the month, and the bare 30 in "1h30" takes its meaning from the hour before it.
struct Row {
  const char16_t* text;
  UnitId unit;  // the current unit
  std::optional<double> seconds;
};

// clang-format off
const Row kRows[] = {
    // Colon times: h:mm alone, any number of hour digits, a fraction on the last part.
    {u"1:30",                     UnitId::Second, 5400},
    {u"1:30",                     UnitId::Year,   5400},
    {u"25:00:00",                 UnitId::Second, 90000},
    {u"123:45",                   UnitId::Second, 445500},
    {u"01:02:03,5",               UnitId::Second, 3724},     // 3723.5 to even
    {u"00:00:02,5",               UnitId::Second, 2},
    {u"00:00:10.500",             UnitId::Second, 10},       // a point after two digits groups nothing
    {u"1:30,5",                   UnitId::Second, 5430},
    {u"1:5",                      UnitId::Second, kRefused},
    {u"1:60",                     UnitId::Second, kRefused},
    {u"1:30:60",                  UnitId::Second, kRefused},
    {u"1:30:5",                   UnitId::Second, kRefused},
    {u"1:30,5:00",                UnitId::Second, kRefused},
    {u"1:30:00:00",               UnitId::Second, kRefused},
    {u"1:30 h",                   UnitId::Second, kRefused},
    {u":30",                      UnitId::Second, kRefused},
    {u"1,5:30",                   UnitId::Second, kRefused},
    // Sums of numbers with units; "m" is a minute, twelve months are 360 days.
    {u"2 d 3 h",                  UnitId::Second, 183600},
    {u"1,5 h",                    UnitId::Second, 5400},
    {u"1h30m",                    UnitId::Second, 5400},
    {u"1H30M",                    UnitId::Month,  5400},
    {u"1 Stunde und 30 Minuten",  UnitId::Second, 5400},
    {u"1 hour and 30 minutes",    UnitId::Second, 5400},
    {u"1 Std. 30 Min.",           UnitId::Second, 5400},
    {u"1h, 30m",                  UnitId::Second, 5400},
    {u"1 STUNDE",                 UnitId::Second, 3600},
    {u"2 Tage 03:00:00",          UnitId::Second, 183600},
    {u"2 Tage, 03:00:00",         UnitId::Second, 183600},
    {u"1 Woche 2 Tage",           UnitId::Second, 777600},
    {u"12 Monate",                UnitId::Second, 31104000},
    {u"1,5 Tage",                 UnitId::Second, 129600},
    {u"1 m",                      UnitId::Month,  60},
    {u"1 M",                      UnitId::Month,  60},
    {u"1 Mon.",                   UnitId::Second, 2592000},
    {u"2 Wo.",                    UnitId::Second, 1209600},
    {u"1 T",                      UnitId::Second, 86400},
    {u"1 J",                      UnitId::Second, 31536000},
    {u"1 a",                      UnitId::Second, 31536000},
    {u"1y",                       UnitId::Second, 31536000},
    {u"1 Sek.",                   UnitId::Second, 1},
    {u"1 sec",                    UnitId::Second, 1},
    {u"2 hrs",                    UnitId::Second, 7200},
    {u"1 h 1 h",                  UnitId::Second, 7200},
    {u",5 h",                     UnitId::Second, 1800},
    {u"2,5 s",                    UnitId::Hour,   2},
    {u"1h,30m",                   UnitId::Second, kRefused},  // a joining comma needs a blank
    {u"2 Tage 03:00",             UnitId::Second, kRefused},  // h:mm or mm:ss? only h:mm:ss ends a sum
    {u"03:00:00 2 Tage",          UnitId::Second, kRefused},
    {u"1 m.",                     UnitId::Second, kRefused},
    {u"1 h und",                  UnitId::Second, kRefused},
    {u"und 1 h",                  UnitId::Second, kRefused},
    {u"1 h,",                     UnitId::Second, kRefused},
    {u"1 hund 30 m",              UnitId::Second, kRefused},
    {u"1 ms",                     UnitId::Second, kRefused},
    {u"1 30 min",                 UnitId::Second, kRefused},
    {u"h",                        UnitId::Second, kRefused},
    {u"1 h 30 min!",              UnitId::Second, kRefused},
    // A bare number after hours means minutes, after minutes seconds; nothing else.
    {u"1h 30",                    UnitId::Second, 5400},
    {u"1h30",                     UnitId::Day,    5400},
    {u"1 Stunde 30",              UnitId::Second, 5400},
    {u"1h 5",                     UnitId::Second, 3900},
    {u"2m30",                     UnitId::Hour,   150},
    {u"1h 60",                    UnitId::Second, kRefused},
    {u"1h 030",                   UnitId::Second, kRefused},
    {u"1h 30,5",                  UnitId::Second, kRefused},
    {u"1h und 30",                UnitId::Second, kRefused},
    {u"1 d 30",                   UnitId::Second, kRefused},
    {u"30 s 10",                  UnitId::Second, kRefused},
    // ISO 8601: "M" before "T" is a month, after it a minute.
    {u"P1DT2H",                   UnitId::Second, 93600},
    {u"PT1H30M",                  UnitId::Second, 5400},
    // a result line of the history: the breakdown after the bar counts
    {u"= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00", UnitId::Second, 7200},
    {u"= 1,66666666666667 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 01:40:00", UnitId::Day, 6000},
    {u"= 2 Stunden  |  Negative Zeit", UnitId::Second, kRefused},
    {u"= Negative Zeit",          UnitId::Second, kRefused},
    {u"1 h | 1 h | 1 h",          UnitId::Second, kRefused},
    {u"=",                        UnitId::Second, kRefused},
    {u"pt1h30m",                  UnitId::Second, 5400},
    {u"P1Y2M",                    UnitId::Second, 36720000},
    {u"P1M",                      UnitId::Second, 2592000},
    {u"PT1M",                     UnitId::Second, 60},
    {u"P1W",                      UnitId::Second, 604800},
    {u"P1Y2M3W4DT5H6M7S",         UnitId::Second, 38898367},
    {u"PT1.5H",                   UnitId::Second, 5400},
    {u"PT0,5S",                   UnitId::Second, 0},
    {u"P0D",                      UnitId::Second, 0},
    {u"P",                        UnitId::Second, kRefused},
    {u"PT",                       UnitId::Second, kRefused},
    {u"P1DT",                     UnitId::Second, kRefused},
    {u"P1H",                      UnitId::Second, kRefused},
    {u"PT1D",                     UnitId::Second, kRefused},
    {u"P1M1Y",                    UnitId::Second, kRefused},
    {u"P1D1D",                    UnitId::Second, kRefused},
    {u"P 1D",                     UnitId::Second, kRefused},
    {u"PT1H30",                   UnitId::Second, kRefused},
    {u"PT1H1H",                   UnitId::Second, kRefused},
    // A plain number is read in the current unit; in seconds a fraction is rounded.
    {u"90",                       UnitId::Minute, 5400},
    {u"90",                       UnitId::Second, 90},
    {u"1.5",                      UnitId::Minute, 90},
    {u"1.5",                      UnitId::Second, 2},
    {u"2,5",                      UnitId::Second, 2},
    {u"0,5",                      UnitId::Second, 0},
    {u"3,5",                      UnitId::Second, 4},
    {u"1",                        UnitId::Year,   31536000},
    {u"3,17097919837646E-08",     UnitId::Year,   1},
    {u"1E+15",                    UnitId::Second, 1e15},
    {u"0",                        UnitId::Week,   0},
    {u"5,",                       UnitId::Second, kRefused},
    // Decimal marks: both in one number, or a point that could group thousands.
    {u"1.500",                    UnitId::Second, kRefused},
    {u"1.500",                    UnitId::Hour,   kRefused},
    {u"12.000",                   UnitId::Minute, kRefused},
    {u"1.500 h",                  UnitId::Second, kRefused},
    {u"PT1.500S",                 UnitId::Second, kRefused},
    {u"1.500.000",                UnitId::Second, kRefused},
    {u"1.234,5",                  UnitId::Second, kRefused},
    {u"1,234.5",                  UnitId::Second, kRefused},
    {u"1,2,3",                    UnitId::Second, kRefused},
    {u"1,500 h",                  UnitId::Second, 5400},     // the comma is always the decimal mark
    {u"0.500 h",                  UnitId::Second, 1800},
    {u"1234.500 s",               UnitId::Second, 1234},
    {u"1.50 h",                   UnitId::Second, 5400},
    // Negative durations.
    {u"-1 h",                     UnitId::Second, kRefused},
    {u"-90",                      UnitId::Minute, kRefused},
    {u"-0",                       UnitId::Second, kRefused},
    {u"-PT1H",                    UnitId::Second, kRefused},
    {u"PT-1H",                    UnitId::Second, kRefused},
    {u"1 h -30 min",              UnitId::Second, kRefused},
    // Too large for the fields, or not finite at all: from 2^53 seconds on
    // no value is held to the second.
    {u"1E+300 Sekunden",          UnitId::Second, kRefused},
    {u"1E300 Jahre",              UnitId::Second, kRefused},
    {u"1E308 s",                  UnitId::Second, kRefused},
    {u"99999999999 Jahre",        UnitId::Second, kRefused},
    {u"9007199254740992 s",       UnitId::Second, kRefused},
    {u"9007199254740991 s",       UnitId::Second, 9007199254740991},
    {u"1234567890123456 s",       UnitId::Second, 1234567890123456},
    {u"1234567890123456 s",       UnitId::Hour,   1234567890123456},
    {u"285616414 Jahre",          UnitId::Year,   285616414.0 * 31536000},
    {u"285616415 Jahre",          UnitId::Year,   kRefused},
    {u"1E+301 Jahre",             UnitId::Second, kRefused},
    {u"1E+308",                   UnitId::Day,    kRefused},
    {u"1e400",                    UnitId::Second, kRefused},
    // Blanks around and inside, empty texts.
    {u"  1 h  ",                  UnitId::Second, 3600},
    {u"1\u00A0h",                 UnitId::Second, 3600},
    {u"1 h\r\n",                  UnitId::Second, 3600},
    {u"\t90",                     UnitId::Minute, 5400},
    {u"",                         UnitId::Second, kRefused},
    {u" \n ",                     UnitId::Second, kRefused},
    {u"abc",                      UnitId::Second, kRefused},
    {u"\u00BD h",                 UnitId::Second, kRefused},
    // Texts the program writes itself.
    {u"1,5 Stunden",              UnitId::Second, 5400},
    {u"1 Minute",                 UnitId::Second, 60},
    {u"90 Sekunden",              UnitId::Hour,   90},
    {u"2 Wochen",                 UnitId::Second, 1209600},
    {u"3 Monate",                 UnitId::Second, 7776000},
    {u"1 Jahr",                   UnitId::Second, 31536000},
    {u"1 Tag",                    UnitId::Second, 86400},
    {u"0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00", UnitId::Second, 7200},
    // A result line of the history: both halves, to the same seconds.
    {u"= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00", UnitId::Minute, 7200},
    {u"= 16 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 17:00:00", UnitId::Minute, kRefused},
    {u"= 1 Sekunde  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:02", UnitId::Second, kRefused},
    {u"= 1E+300 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:01", UnitId::Second, kRefused},
};
// clang-format on

TEST(DurationText, Notations) {
  // Two rules shape the expected numbers. Fractions of a second round to the nearest whole one,
  // halves to the even neighbour, so "2,5" gives 2, "3,5" gives 4 and 3723.5 gives 3724. The bound
  // is 2^53 = 9007199254740992 seconds, itself refused: 285616414 years are 9007199231904000
  // seconds and pass, while one more year of 31536000 seconds goes over.
  for (const Row& row : kRows) {
    const auto got = parseDuration(row.text, unit(row.unit));
    // Two empty optionals match and an empty one matches no number, so a text answered with 0
    // where a refusal is due fails. No tolerance is needed, because whole numbers below 2^53 are
    // exact in a double.
    EXPECT_EQ(got, row.seconds) << '"' << toUtf8(row.text) << "\" in " << unit(row.unit).name;
  }
}

// The flag depends on where a text fails. "1E+301 Jahre" has a readable number whose product with
// 31536000 exceeds the double range, and it counts as too large; "1e400" does not fit a double to
// begin with and counts as an ordinary refusal. In a line with a bar, one half that is too large
// sets the flag, but two halves that merely disagree do not.
TEST(DurationText, TooLargeIsToldApart) {
  // A duration of 2^53 seconds or more is named as such; any other refusal is not.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"1E+300 Sekunden", true},   {u"99999999999 Jahre", true}, {u"9007199254740992", true},
      {u"9007199254740991", false}, {u"drei Stunden", false},     {u"1e400", false},
      {u"1E+301 Jahre", true},      {u"= 1E+300 s | 1 s", true},  {u"= 16 h | 17:00:00", false},
  };
  for (const auto& [text, large] : cases) {
    // Starts as the opposite of the expected value, so the parser has to write the flag in both
    // directions; one left untouched fails the case.
    bool tooLarge = !large;
    const auto got = parseDuration(text, unit(UnitId::Second), &tooLarge);
    EXPECT_EQ(tooLarge, large) << toUtf8(text);
    // Of these texts, the number 2^53 - 1 alone is accepted. The flag being false does not mean
    // success, as "drei Stunden" shows.
    EXPECT_EQ(got.has_value(), toUtf8(text) == "9007199254740991") << toUtf8(text);
  }
}

TEST(DurationText, LengthLimitCountsTheTextAsPasted) {
  Text text;
  double items = 0;
  // Each round adds three characters and one second, so items ends up as the expected sum. With a
  // limit of 10, say, it would stop at three items and nine characters.
  for (; text.size() + 3 <= kMaxDurationTextLength; ++items) text += u"1s ";
  // Fills the rest with blanks to reach the limit exactly, whatever the remainder of its division
  // by three.
  text.resize(kMaxDurationTextLength, u' ');
  EXPECT_EQ(parseDuration(text, unit(UnitId::Second)), items);
  // The extra blank adds nothing to the duration, yet the text is refused: the length is measured
  // before blanks are trimmed. The next check does the same with leading blanks, where trimming
  // first would leave a valid "1".
  EXPECT_EQ(parseDuration(text + u" ", unit(UnitId::Second)), kRefused);
  EXPECT_EQ(parseDuration(Text(kMaxDurationTextLength, u' ') + u"1", unit(UnitId::Second)), kRefused);
}

// Whole seconds from 0 to about 1e12: small ones densely, then a geometric
// sweep, and each unit's length around its small multiples.
std::vector<double> sampleSeconds() {
  std::vector<double> s;
  // The dense part runs past the first minute borders, with 59, 60 and 61 or 119, 120 and 121 next
  // to each other.
  for (int i = 0; i <= 200; ++i) s.push_back(i);
  // Grows by 37 percent a step, giving about 70 samples. Rounding is needed because the products
  // are fractional, while the parser returns whole seconds, so a fractional sample could not read
  // back as itself.
  for (double x = 201; x < 1e12; x *= 1.37) s.push_back(std::round(x));
  // Puts samples one second below, on and above each multiple, where a carry into the next field
  // would go wrong: for the minute and k = 7 these are 419, 420 and 421. For the second, the
  // smallest is 1 - 1 = 0, so none falls below zero, which the parser would refuse.
  for (const Unit& u : unitTable())
    for (double k : {1, 2, 7, 12, 13, 30, 365})
      for (double d : {-1, 0, 1}) s.push_back(k * u.factor + d);
  return s;
}

// The unit words for one unit. The singular goes with a field that reads exactly "1"; other
// fields, such as "0" or "1,5", take the plural.
struct Names {
  UnitId unit;
  const char16_t* singular;
  const char16_t* plural;
};
// The read-back test walks this array, whereas sampleSeconds walks the unit table. A unit added to
// the table alone would add samples but have none of its own texts checked.
const Names kPlurals[] = {{UnitId::Second, u"Sekunde", u"Sekunden"}, {UnitId::Minute, u"Minute", u"Minuten"},
                          {UnitId::Hour, u"Stunde", u"Stunden"},     {UnitId::Day, u"Tag", u"Tage"},
                          {UnitId::Week, u"Woche", u"Wochen"},       {UnitId::Month, u"Monat", u"Monate"},
                          {UnitId::Year, u"Jahr", u"Jahre"}};

// Exact read-back works because the parser rounds to whole seconds. One second in years is written
// 3,17097919837646E-08, and multiplying back lands close enough to 1 to round to it. With 15
// digits, the error for samples near 1e12 stays around 0.005 seconds, far below the half second
// that would change the result. Much larger samples or fewer digits would use up that margin.
TEST(DurationText, ProgramTextsReadBack) {
  for (double s : sampleSeconds()) {
    for (const Names& n : kPlurals) {
      const Unit& u = unit(n.unit);
      // The decimal field as the unit step and "=" write it, and as the field step does.
      for (double v : {s / u.factor, fromSeconds(s, u)}) {
        const Text field = writeNumber(v);
        // The bare number has lost its unit, so it must be parsed with the same u it was written
        // for.
        EXPECT_EQ(parseDuration(field, u), s) << toUtf8(field) << " in " << u.name;
        const Text named = field + u" " + (field == u"1" ? Text(n.singular) : Text(n.plural));
        // A unit word in the text has to win over the current unit, so both ends of the scale must
        // give the same seconds: "2 Stunden" is 7200 whether seconds or years are selected.
        for (UnitId current : {UnitId::Second, UnitId::Year})
          EXPECT_EQ(parseDuration(named, unit(current)), s) << toUtf8(named);
      }
    }
    const BreakdownTexts b = breakdownTexts(s);
    // The labels stay plural whatever the count: 90061 seconds become "0 Jahre 0 Monate 0 Wochen 1
    // Tage 01:01:01", so the parser has to accept "1 Tage" as well as "1 Tag".
    const Text line =
        b.years + u" Jahre " + b.months + u" Monate " + b.weeks + u" Wochen " + b.days + u" Tage " + b.hhmmss;
    EXPECT_EQ(parseDuration(line, unit(UnitId::Minute)), s) << toUtf8(line);
    // The clock text alone carries just the part below a day, so the expected value is composed
    // from it with zero fields instead of being s. For 90061 that is 3661.
    EXPECT_EQ(parseDuration(b.hhmmss, unit(UnitId::Day)), composeSeconds(u"0", u"0", u"0", u"0", b.hhmmss))
        << toUtf8(b.hhmmss);
  }
}

}  // namespace
