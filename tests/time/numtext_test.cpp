// SPDX-License-Identifier: GPL-3.0-or-later
#include "time/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

using namespace tivaro;

namespace {
// Test shorthand that writes a number and converts it to UTF-8, so expected texts can be plain
// literals.
std::string w(double v) { return toUtf8(writeNumber(v)); }
// The result stays optional, because the tests must tell "no value" from a value of 0.
std::optional<double> r(const char* s) { return readNumber(fromUtf8(s)); }
}  // namespace

// The cases fix where the form changes: 0.0001 stays plain and 0.00001 becomes 1E-05, while 1e15
// is the first power of ten written with an exponent. Negative zero loses its sign.
TEST(WritingRule, GivesTheFieldTexts) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {5, "5"},
      {12, "12"},
      {90, "90"},
      {1.5, "1,5"},
      {100.0 / 60, "1,66666666666667"},
      {1.0 / 3, "0,333333333333333"},
      {-300, "-300"},
      {1.0 / 31536000, "3,17097919837646E-08"},
      {31536000, "31536000"},
      {999999999999999, "999999999999999"},
      {1e15, "1E+15"},
      {-2.5e20, "-2,5E+20"},
      {0.0001, "0,0001"},
      {0.00001, "1E-05"},
      {2.0 / 60, "0,0333333333333333"},
      {90.5, "90,5"},
      {1e300, "1E+300"},
      {std::numeric_limits<double>::max(), "1,79769313486231E+308"},
      {-std::numeric_limits<double>::max(), "-1,79769313486231E+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(w(c.value), c.text) << "value " << c.value;
}

// Either side of the comma may be empty, leading zeros count for nothing, and an exponent needs
// neither a plus sign nor two digits.
TEST(ReadingRule, ReadsTheListedForms) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1,5", 1.5},           {"5,", 5},       {",5", 0.5},        {"-5", -5},    {"09", 9},    {"0", 0},
      {"31536000", 31536000}, {"1E+15", 1e15}, {"2,5e-3", 0.0025}, {"-,5", -0.5}, {"1E5", 1e5},
  };
  for (const auto& c : cases) {
    auto v = r(c.text);
    // ASSERT stops here, since the next line dereferences the optional.
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  auto tiny = r("3,17097919837646E-08");
  ASSERT_TRUE(tiny);
  // The last of the 15 digits is worth 1e-22 here, so rounding moves the value by at most 5e-23.
  EXPECT_NEAR(*tiny, 1.0 / 31536000, 1e-22);
}

TEST(ReadingRule, HasNoValueForOtherTexts) {
  // A thousand nines are all valid digits but exceed the largest double, about 1.8e308. Overflow
  // must give no value rather than infinity.
  const std::string thousandNines(1000, '9');
  // Blanks, a plus sign, hex, "inf" and "nan" are forms the C library's strtod would take, so the
  // reader has to refuse them itself.
  const char* cases[] = {"",       ",",       "-",    "1,2,3", "1,,", "Negative Zeit", "00:00:00", " 5",
                         "5 ",     "+5",      "1.5",  "1E",    "E5",  "1E+",           "--5",      "5-",
                         "1E+400", "-1E+400", "0x10", "inf",   "nan", "1,5E2,",        "١٢"};
  for (const char* c : cases) EXPECT_FALSE(r(c)) << c;
  EXPECT_FALSE(readNumber(fromUtf8(thousandNines)));
  EXPECT_FALSE(isNumeric(fromUtf8(thousandNines)));
}

// "1E+400" is well formed but out of range, so being numeric means having a value, not just the
// right shape.
TEST(NumericTest, AgreesWithTheReadingRule) {
  const struct {
    const char* text;
    bool numeric;
  } cases[] = {
      {"12", true}, {"1,5", true}, {"", false}, {"Negative Zeit", false}, {"1,2,3", false}, {"1E+400", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isNumeric(fromUtf8(c.text)), c.numeric) << c.text;
}

TEST(WritingRule, ReadsBackWithinFifteenDigits) {
  // The fixed seed repeats the same samples on every run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    const Text t = writeNumber(v);
    auto back = readNumber(t);
    ASSERT_TRUE(back) << toUtf8(t);
    // Rounding to 15 digits is off by at most half a unit in the last digit. That is relatively
    // largest for a mantissa near 1, where it is 5e-15.
    EXPECT_LE(std::fabs(*back - v), std::fabs(v) * 5e-15) << toUtf8(t);
    EXPECT_EQ(t.find(u'.'), Text::npos) << toUtf8(t);
  }
  // The largest doubles, where rounding to 15 digits would leave the range.
  const double top = std::numeric_limits<double>::max();
  for (double v : {top, std::nextafter(top, 0.0), 1.7976931348623155e308, 1.797693134862315e308}) {
    EXPECT_TRUE(readNumber(writeNumber(v))) << v;
    EXPECT_TRUE(readNumber(writeNumber(-v))) << v;
  }
  // Whole values below 1e15 come back exactly and in plain digits.
  for (double v : {1.0, 59.0, 86399.0, 31535999.0, 123456789012345.0, -42.0}) {
    const Text t = writeNumber(v);
    EXPECT_EQ(t.find(u'E'), Text::npos);
    // An empty optional never equals a double, so this also fails when the text cannot be read.
    EXPECT_EQ(readNumber(t), v);
  }
}

TEST(Rounding, HalvesGoToEven) {
  const struct {
    double in, out;
  } cases[] = {
      {0.5, 0},   {1.5, 2},  {2.5, 2}, {3.5, 4},       {89.5, 90}, {90.5, 90},
      {-2.5, -2}, {-0.5, 0}, {0.6, 1}, {2.4999999, 2}, {-1.6, -2}, {1e300, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
  // Negative zero compares equal to 0, so only the sign bit shows whether it was removed.
  EXPECT_FALSE(std::signbit(roundHalfEven(-0.4)));
}

TEST(Truncation, GoesTowardZero) {
  // Truncation and floor differ below zero: -1.9 gives -1 here, where floor would give -2.
  EXPECT_EQ(fix(1.9), 1);
  EXPECT_EQ(fix(-1.9), -1);
  EXPECT_EQ(fix(0.4), 0);
}

// The separators may be any character, as "01x30x00" shows, and a group only has to read as a
// number, so "-1" and "1," pass.
TEST(TimeText, IsTimeCases) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"00:00:00", true},       {"23:59:59", true},  {"09:05:07", true},    {"24:00:00", false},
      {"00:60:00", false},      {"00:00:60", false}, {"1:00:00", false},    {"01:00:000", false},
      {"ab:00:00", false},      {"01x30x00", true},  {"-1:00:00", true},    {"", false},
      {"Negative Zeit", false}, {"12:30:0ä", false}, {"00:01:30,5", false}, {"1,:00:00", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isTimeText(fromUtf8(c.text)), c.ok) << c.text;
  // Characters, not bytes: "12:30:0ä" is 8 characters and fails on its last group.
  EXPECT_EQ(fromUtf8("12:30:0ä").size(), 8u);
}

// Only commas are counted, so the empty text passes here although it has no numeric value.
TEST(TimeText, CommaCount) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"", true}, {"0", true}, {"1,5", true}, {"5,", true}, {"1,2,3", false}, {"5,,", false}, {",,", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hasAtMostOneComma(fromUtf8(c.text)), c.ok) << c.text;
}

TEST(Utf, RoundTrips) {
  // The sample mixes characters of one to four UTF-8 bytes; the last one needs a surrogate pair in
  // UTF-16.
  const std::string s = "Einfügen 12:30:0ä €𝄞";
  EXPECT_EQ(toUtf8(fromUtf8(s)), s);
}

TEST(WritingRule, WholeValuesBelow2Pow53AreWrittenInAllTheirDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1e15 + 1, "1000000000000001"},
      {1234567890123456, "1234567890123456"},
      {9007199254740991, "9007199254740991"},
      {-9007199254740991, "-9007199254740991"},
      {9007199254740992, "9,00719925474099E+15"},  // from 2^53 on the writing rule's 15 digits again
      {1.5e15, "1,5E+15"},                         // 15 digits already hold it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(w(c.value), c.text) << "value " << c.value;
    // At 2^53 the text stands for 9007199254740990, two less than the value, so an exact
    // comparison holds only below it.
    if (std::fabs(c.value) < 9007199254740992.0) {
      EXPECT_EQ(r(c.text), c.value) << c.text;
    }
  }
}
