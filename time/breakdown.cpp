// SPDX-License-Identifier: GPL-3.0-or-later
#include "breakdown.h"

#include <cmath>

#include "units.h"

namespace tivaro {
namespace {

constexpr double kSecondsPerMinute = unit(UnitId::Minute).factor;
constexpr double kSecondsPerHour = unit(UnitId::Hour).factor;
constexpr double kSecondsPerDay = unit(UnitId::Day).factor;
constexpr double kSecondsPerWeek = unit(UnitId::Week).factor;
constexpr double kSecondsPerMonth = unit(UnitId::Month).factor;
constexpr double kSecondsPerYear = unit(UnitId::Year).factor;

}  // namespace

Breakdown breakDown(double t) {
  Breakdown b;
  b.years = fix(t / kSecondsPerYear);
  // The exact remainder. Beyond 2^53 seconds the product years × year is
  // rounded, and the difference could fall below zero or above a year, which
  // wrote negative parts; below it this is the same as t − years × year.
  double r = std::fmod(t, kSecondsPerYear);
  // There the rounded quotient can also be one year too many where the
  // remainder is nearly a year; the exact difference tells.
  const double left = std::fma(-b.years, kSecondsPerYear, t);
  if (t > 0 && left < 0) b.years -= 1;
  if (t < 0 && left > 0) b.years += 1;
  // Each stage runs only while something is left; later parts then stay 0.
  struct Stage {
    double* part;
    double size;
  };
  const Stage stages[] = {{&b.months, kSecondsPerMonth},
                          {&b.weeks, kSecondsPerWeek},
                          {&b.days, kSecondsPerDay},
                          {&b.hours, kSecondsPerHour},
                          {&b.minutes, kSecondsPerMinute}};
  for (const Stage& s : stages) {
    if (r == 0) return b;
    *s.part = fix(r / s.size);
    r = r - *s.part * s.size;
  }
  if (r != 0) b.seconds = r;
  return b;
}

namespace {

Text timePart(double v) {
  Text t = writeNumber(v);
  if (t.size() == 1) t.insert(t.begin(), u'0');
  return t;
}

}  // namespace

BreakdownTexts breakdownTexts(double seconds) {
  const Breakdown b = breakDown(seconds);
  BreakdownTexts t;
  t.years = writeNumber(b.years);
  t.months = writeNumber(b.months);
  t.weeks = writeNumber(b.weeks);
  t.days = writeNumber(b.days);
  t.hhmmss = timePart(b.hours) + u":" + timePart(b.minutes) + u":" + timePart(b.seconds);
  return t;
}

std::optional<double> timeTextSeconds(TextView time) {
  if (time.size() < 5) return std::nullopt;
  auto h = readNumber(time.substr(0, 2));
  auto m = readNumber(time.substr(3, 2));
  auto s = readNumber(time.substr(time.size() - 2));
  if (!h || !m || !s) return std::nullopt;
  return (toSeconds(*h, unit(UnitId::Hour)) + toSeconds(*m, unit(UnitId::Minute))) + *s;
}

std::optional<double> composeSeconds(TextView years, TextView months, TextView weeks, TextView days, TextView hhmmss) {
  auto mo = readNumber(months), w = readNumber(weeks), d = readNumber(days), y = readNumber(years);
  if (!mo || !w || !d || !y) return std::nullopt;
  // Each count by its unit's factor chain, summed in this order.
  double s = toSeconds(*mo, unit(UnitId::Month));
  s = toSeconds(*y, unit(UnitId::Year)) + s;
  s = toSeconds(*w, unit(UnitId::Week)) + s;
  s = toSeconds(*d, unit(UnitId::Day)) + s;
  auto hms = timeTextSeconds(hhmmss);
  if (!hms) return std::nullopt;
  s = *hms + s;
  if (!std::isfinite(s)) return std::nullopt;
  // An operand is whole seconds, as a decimal one is: a fraction of a count
  // (1,1 years) leaves binary residue that must not reach a result.
  return roundHalfEven(s);
}

}  // namespace tivaro
