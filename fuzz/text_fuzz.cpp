// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules and the breakdown on their own: the reading rule agrees with
// an independent reading (strtod in the C locale); whatever it accepts, the
// writing rule gives back readable; a whole seconds value comes back exactly
// from the texts of its breakdown.
//
// Input: the first byte picks the check, the rest is its argument (a text,
// or the eight bytes of a double).
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "time/breakdown.h"
#include "time/numtext.h"

using namespace tivaro;

namespace {

[[noreturn]] void fail(const char* what, double v, const Text& t) {
  std::fprintf(stderr, "\n%s: value %.17g text \"%s\"\n", what, v, toUtf8(t).c_str());
  std::abort();
}

bool hasNonFinite(const Text& t) {
  std::string s = toUtf8(t);
  for (char& ch : s) ch = static_cast<char>(ch | 0x20);
  return s.find("inf") != std::string::npos || s.find("nan") != std::string::npos;
}

// The reading rule told independently: '-' only in front or after the
// exponent letter, '+' only after it, at most one comma (before the exponent),
// at least one digit before the exponent; then strtod in the C locale with the
// comma as point must take the whole text to a finite value. A text too small
// for a double, yet not zero, has no value.
std::optional<double> independentReading(const Text& t) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  std::string s;
  bool digit = false, exponent = false, comma = false;
  for (std::size_t k = 0; k < t.size(); ++k) {
    const char16_t ch = t[k];
    const bool afterE = k > 0 && (t[k - 1] == u'e' || t[k - 1] == u'E');
    if (ch >= u'0' && ch <= u'9') {
      digit = digit || !exponent;
    } else if ((ch == u'e' || ch == u'E') && !exponent) {
      exponent = true;
    } else if (ch == u',' && !exponent && !comma) {
      comma = true;
    } else if (!(ch == u'-' && k == 0) && !((ch == u'+' || ch == u'-') && afterE)) {
      return std::nullopt;
    }
    s.push_back(ch == u',' ? '.' : static_cast<char>(ch));
  }
  if (!digit) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = strtod_l(s.c_str(), &end, c);
  if (end != s.c_str() + s.size() || !std::isfinite(v) || (v == 0 && errno == ERANGE)) return std::nullopt;
  return v;
}

void roundTrip(double v) {
  const Text t = writeNumber(v);
  if (hasNonFinite(t)) fail("written text names inf or nan", v, t);
  if (t.find(u'.') != Text::npos) fail("written text holds a point", v, t);
  const auto back = readNumber(t);
  if (!back) fail("written text cannot be read", v, t);
  // 15 significant digits: within a few units of 1e-15 relative; subnormals
  // have fewer digits of their own.
  if (std::fabs(*back - v) > 1e-14 * std::fabs(v) && std::fabs(v) > 1e-300)
    fail("written text reads back to another value", v, t);
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0 && *back != v)
    fail("whole value not written exactly", v, t);
}

void breakdownBack(double seconds) {
  const BreakdownTexts b = breakdownTexts(seconds);
  for (const Text* t : {&b.years, &b.months, &b.weeks, &b.days})
    if (!isNumeric(*t)) fail("count text of the breakdown unreadable", seconds, *t);
  const Breakdown parts = breakDown(seconds);
  // Whole seconds of any size: the parts are those of the exact value.
  if (seconds >= 0 && seconds == std::trunc(seconds)) {
    if (!(parts.months <= 12 && parts.weeks <= 4 && parts.days <= 6 && parts.hours <= 23 && parts.minutes <= 59 &&
          parts.seconds <= 59 && parts.months >= 0 && parts.weeks >= 0 && parts.days >= 0 && parts.hours >= 0 &&
          parts.minutes >= 0 && parts.seconds >= 0))
      fail("breakdown part out of range", seconds, b.hhmmss);
    if (!isTimeText(b.hhmmss)) fail("breakdown time text fails the time check", seconds, b.hhmmss);
  }
  // Up to 2^53 every step of the cascade is exact.
  if (seconds >= 0 && seconds == std::trunc(seconds) && seconds <= 9007199254740992.0) {
    const auto composed = composeSeconds(b.years, b.months, b.weeks, b.days, b.hhmmss);
    if (!composed || *composed != seconds) fail("breakdown does not compose back exactly", seconds, b.hhmmss);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    const Text text = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto value = readNumber(text);
    const auto independent = independentReading(text);
    if (value.has_value() != independent.has_value())
      fail(value ? "reading rule takes a text strtod refuses" : "reading rule refuses a text strtod takes",
           independent.value_or(0), text);
    // Both round correctly, so they give the same double.
    if (value && *value != *independent) fail("reading rule and strtod read different values", *value, text);
    if (value) {
      if (!std::isfinite(*value)) fail("reading rule gave a non-finite value", *value, text);
      roundTrip(*value);
    }
    if (isTimeText(text) && !timeTextSeconds(text)) fail("a time text whose groups cannot be read", 0, text);
    (void)hasAtMostOneComma(text);
    return 0;
  }
  if (size < sizeof(double)) return 0;
  double v;
  std::memcpy(&v, data, sizeof v);
  if (!std::isfinite(v)) return 0;
  if (mode == 1) {
    roundTrip(v);
    if (roundHalfEven(v) != std::nearbyint(v)) fail("rounding is not halves to even", v, writeNumber(v));
  } else {
    breakdownBack(v);
    breakdownBack(std::trunc(std::fabs(v)));
  }
  return 0;
}
