// SPDX-License-Identifier: GPL-3.0-or-later
#include "exact.h"

#include <cmath>

#include "breakdown.h"

namespace tivaro {
namespace {

// How far beside the value a text that reads back may lie, in units in the
// last place: far enough for the rounding of four factors, near enough to
// change the value in the unit only past its 14th digit.
constexpr int kNeighbours = 64;

}  // namespace

bool isExactSeconds(double seconds) {
  return std::isfinite(seconds) && std::fabs(roundHalfEven(seconds)) < kExactSecondsLimit;
}

std::optional<double> decimalTextSeconds(TextView text, const Unit& u) {
  const auto value = readNumber(text);
  if (!value) return std::nullopt;
  const double seconds = toSeconds(*value, u);
  if (!std::isfinite(seconds)) return std::nullopt;
  return roundHalfEven(seconds);
}

std::optional<Text> exactDecimalText(double value, const Unit& u, double seconds) {
  if (!isExactSeconds(seconds)) return std::nullopt;
  const double whole = roundHalfEven(seconds);
  Text t = writeNumber(value);
  const auto back = decimalTextSeconds(t, u);
  if (back == whole) return t;
  // A value a hair from half a second may read back as the other neighbour:
  // that is the rounding of a fraction, not a second lost, and the writing
  // rule's text stands.
  if (back && std::fabs(*back - whole) == 1 && std::fabs(std::fabs(seconds - whole) - 0.5) <= 1e-6) return t;
  // 17 significant digits give the double itself back.
  for (int digits = kWrittenDigits + 1; digits <= 17; ++digits) {
    t = writeNumber(value, digits);
    if (decimalTextSeconds(t, u) == whole) return t;
  }
  // Where the conversion into the unit and back misses the second, a value a
  // few units in the last place beside it does not: the text is then exact
  // to 14 digits in the unit and to the second in seconds.
  double down = value, up = value;
  for (int k = 0; k < kNeighbours; ++k) {
    down = std::nextafter(down, -HUGE_VAL);
    up = std::nextafter(up, HUGE_VAL);
    for (double v : {down, up}) {
      t = writeNumber(v, 17);
      if (decimalTextSeconds(t, u) == whole) return t;
    }
  }
  return std::nullopt;
}

bool breakdownReadsBack(double seconds) {
  const BreakdownTexts b = breakdownTexts(seconds);
  return composeSeconds(b.years, b.months, b.weeks, b.days, b.hhmmss) == seconds;
}

}  // namespace tivaro
