// SPDX-License-Identifier: GPL-3.0-or-later
// Reading duration texts: never a crash or a hang; every accepted text gives
// finite, non-negative whole seconds, the same with other blanks around it or
// other letter case; and the texts the program writes read back. The same
// text read as a column: each line with text is one duration, whatever the
// line ends, and the sum is theirs.
//
// Input: the first byte picks the check (bit 0) and the current unit (the
// rest); then either a text (UTF-8) or eight bytes giving a seconds value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "time/breakdown.h"
#include "time/durationcolumn.h"
#include "time/durationtext.h"
#include "time/exact.h"
#include "time/numtext.h"
#include "time/units.h"

using namespace tivaro;

namespace {

[[noreturn]] void fail(const char* what, const Text& t, double v) {
  std::fprintf(stderr, "\n%s: text \"%s\" value %.17g\n", what, toUtf8(t).c_str(), v);
  std::abort();
}

// The unit names as a value with its unit is written, singular and plural.
constexpr const char16_t* kSingular[kUnitCount] = {u"Sekunde", u"Minute", u"Stunde", u"Tag",
                                                   u"Woche",   u"Monat",  u"Jahr"};
constexpr const char16_t* kPlural[kUnitCount] = {u"Sekunden", u"Minuten", u"Stunden", u"Tage",
                                                 u"Wochen",   u"Monate",  u"Jahre"};

Text joined(std::initializer_list<TextView> parts) {
  Text out;
  for (TextView p : parts) out += p;
  return out;
}

void expectSeconds(const Text& t, const Unit& current, double seconds) {
  const auto got = parseDuration(t, current);
  if (!got || *got != seconds) fail("a text the program writes does not read back", t, seconds);
}

void programTextsReadBack(double s) {
  for (const Unit& u : unitTable()) {
    for (double v : {s / u.factor, fromSeconds(s, u)}) {
      const Text field = writeNumber(v);
      expectSeconds(field, u, s);
      const Text name = field == u"1" ? Text(kSingular[static_cast<std::size_t>(u.id)])
                                      : Text(kPlural[static_cast<std::size_t>(u.id)]);
      expectSeconds(joined({field, u" ", name}), unit(UnitId::Second), s);
    }
  }
  const BreakdownTexts b = breakdownTexts(s);
  expectSeconds(joined({b.years, u" Jahre ", b.months, u" Monate ", b.weeks, u" Wochen ", b.days, u" Tage ", b.hhmmss}),
                unit(UnitId::Hour), s);
}

void checkText(const Text& text, const Unit& current) {
  const auto got = parseDuration(text, current);
  if (text.size() > kMaxDurationTextLength && got) fail("a text over the length limit accepted", text, *got);
  if (!got) return;
  const double s = *got;
  if (!std::isfinite(s) || s < 0 || s != std::trunc(s))
    fail("accepted, but not finite non-negative whole seconds", text, s);
  if (std::signbit(s)) fail("negative zero", text, s);

  if (text.size() + 2 <= kMaxDurationTextLength) {
    const auto padded = parseDuration(u" " + text + u"\t", current);
    if (padded != got) fail("blanks around the text change its value", text, s);
  }
  Text upper = text;
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (parseDuration(upper, current) != got) fail("letter case changes the value", text, s);

  // What was accepted is written into the decimal field; it must read back.
  if (s <= 1e12) programTextsReadBack(s);
}

// The lines of a text, split apart from the reader: CR LF and a lone CR are
// line feeds.
std::vector<Text> linesOf(const Text& text) {
  Text unified;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != u'\r') {
      unified.push_back(text[k]);
    } else {
      unified.push_back(u'\n');
      if (k + 1 < text.size() && text[k + 1] == u'\n') ++k;
    }
  }
  std::vector<Text> lines(1);
  for (char16_t c : unified)
    if (c == u'\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  return lines;
}

void checkColumn(const Text& text, const Unit& current) {
  const ColumnRead got = readDurationColumn(text, current);
  const std::vector<Text> lines = linesOf(text);
  std::vector<double> values;
  std::size_t withText = 0, firstBad = 0;
  for (const Text& line : lines)
    if (!trimBlanks(line).empty()) ++withText;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TextView line = trimBlanks(lines[k]);
    if (line.empty()) continue;
    const bool cells = withText > 1 && line.find(u'\t') != TextView::npos;
    bool large = false;
    const auto v = cells ? std::nullopt : parseDuration(line, current, &large);
    if (v) values.push_back(*v);
    if (!v && !large && firstBad == 0) firstBad = k + 1;
  }
  if (withText > kMaxColumnValues) {
    if (got.verdict != ColumnVerdict::TooManyLines) fail("too many lines not refused", text, 0);
    return;
  }
  if (got.verdict == ColumnVerdict::Sum) {
    double total = 0;
    for (double v : values) total += v;
    if (got.values != values || got.total != total || values.size() != withText || !(total < kExactSecondsLimit))
      fail("a column sum is not the sum of its lines", text, got.total);
  } else if (!got.values.empty() || got.total != 0) {
    fail("a refused column keeps values", text, got.total);
  } else if (values.size() == withText && withText > 0 && got.verdict != ColumnVerdict::TooLarge) {
    fail("every line read, the column refused", text, 0);
  }
  if (got.verdict == ColumnVerdict::BadLine &&
      (got.badLine != firstBad || got.badText != trimBlanks(lines[firstBad - 1]) || values.empty()))
    fail("the line named is not the first that is no duration", text, double(got.badLine));
  if (withText == 1 && got.verdict != ColumnVerdict::TooManyLines) {
    bool large = false;
    const auto one = parseDuration(text, current, &large);
    const bool same = one ? got.verdict == ColumnVerdict::Sum && got.total == *one
                          : got.verdict == (large ? ColumnVerdict::TooLarge : ColumnVerdict::NoDuration);
    if (same == false && text.size() <= kMaxDurationTextLength) fail("one line reads apart from one text", text, 0);
  }
  // Other line ends, the same column.
  Text crlf;
  for (const Text& line : lines) crlf += line + u"\r\n";
  const ColumnRead again = readDurationColumn(crlf, current);
  if (again.verdict != got.verdict || again.values != got.values || again.badLine != got.badLine)
    fail("line ends change the column", text, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool values = data[0] & 1;
  const Unit& current = unitTable()[(data[0] >> 1) % kUnitCount];
  ++data;
  --size;
  if (!values) {
    const Text text = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    checkText(text, current);
    checkColumn(text, current);
    return 0;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
  programTextsReadBack(static_cast<double>(bits % 1000000000001ULL));
  return 0;
}
