#include "breakdown.h"

#include <cmath>

namespace tivaro {

Breakdown breakDown(double t) {
  Breakdown b;
  b.years = fix(t / kSecondsPerYear);
  const double whole = b.years * kSecondsPerYear;
  // Near the largest double the product alone overflows; the fused form
  // gives the same remainder without the infinite step in between.
  double r = std::isfinite(whole) ? t - whole : std::fma(-b.years, kSecondsPerYear, t);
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
  return (*h * 60 * 60 + *m * 60) + *s;
}

std::optional<double> composeSeconds(TextView years, TextView months, TextView weeks, TextView days, TextView hhmmss) {
  auto mo = readNumber(months), w = readNumber(weeks), d = readNumber(days), y = readNumber(years);
  if (!mo || !w || !d || !y) return std::nullopt;
  double s = *mo * 30 * 24 * 60 * 60;
  s = *y * 365 * 24 * 60 * 60 + s;
  s = *w * 7 * 24 * 60 * 60 + s;
  s = *d * 24 * 60 * 60 + s;
  auto hms = timeTextSeconds(hhmmss);
  if (!hms) return std::nullopt;
  s = *hms + s;
  if (!std::isfinite(s)) return std::nullopt;
  return s;
}

}  // namespace tivaro
