// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts as the fields show them: decimal comma, no grouping, never
// dependent on the process locale (Qt sets the C locale from the environment).
#include <optional>
#include <string>
#include <string_view>

namespace tivaro {

using Text = std::u16string;
using TextView = std::u16string_view;

// The significant digits of the writing rule.
inline constexpr int kWrittenDigits = 15;

// Writing rule: at most 15 significant digits, comma as separator, plain form
// for whole values below 1e15, exponent form ("3,17097919837646E-08") for very
// large or very small magnitudes. A whole value below 2^53 that 15 digits
// cannot hold is written in all its digits, plain. Negative zero is written "0".
Text writeNumber(double value);

// The same with 15 to 17 significant digits, for a decimal text that must
// read back to the second; plain form up to that many digits.
Text writeNumber(double value, int significantDigits);

// Reading rule: optional '-', digits with at most one ',' (",5" and "5," are
// fine) and an optional E/e exponent. No blanks, no '+' in front, no point.
// Empty, unreadable or non-finite texts have no value.
std::optional<double> readNumber(TextView text);

// True exactly when readNumber has a value for the whole text.
bool isNumeric(TextView text);

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// Whole part toward zero (Fix).
double fix(double value);

// A valid time text: 8 characters, three numeric groups at 1-2, 4-5, 7-8
// within 23, 59, 59. Characters 3 and 6 are not examined.
bool isTimeText(TextView text);

// At most one comma.
bool hasAtMostOneComma(TextView text);

// The blanks around and inside pasted text: spaces, tabs, line ends and the
// no-break and thin spaces of typeset numbers.
constexpr bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0' || c == u'\u2009' || c == u'\u202F';
}

// The text without the blanks at either end.
constexpr TextView trimBlanks(TextView t) {
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  return t;
}

// UTF-8 <-> UTF-16 for tests, tools and diagnostics.
Text fromUtf8(std::string_view utf8);
std::string toUtf8(TextView text);

}  // namespace tivaro
