// SPDX-License-Identifier: GPL-3.0-or-later
#include "durationcolumn.h"

#include "durationtext.h"
#include "exact.h"

namespace tivaro {
namespace {

// Calls `line(number, text)` for every line, counted from 1.
template <class Line>
void forEachLine(TextView text, Line&& line) {
  // An empty text still yields one empty line, and a text that ends in a line break yields one
  // empty line after it. `start` may then equal the text's size, which `substr` accepts.
  std::size_t start = 0;
  for (std::size_t number = 1;; ++number) {
    const std::size_t end = text.find_first_of(u"\r\n", start);
    line(number, text.substr(start, end == TextView::npos ? TextView::npos : end - start));
    if (end == TextView::npos) return;
    // CR LF counts as one break, so line numbers match what an editor shows: in "a\r\nb" the break
    // is at 1 and the next line starts at 3.
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
}

std::size_t linesWithText(TextView text) {
  std::size_t n = 0;
  forEachLine(text, [&](std::size_t, TextView line) {
    if (!trimBlanks(line).empty()) ++n;
  });
  return n;
}

}  // namespace

ColumnRead readDurationColumn(TextView text, const Unit& currentUnit) {
  ColumnRead out;
  // A first pass without parsing: the limit is checked before any line is read, and the tab rule
  // below must know whether the text has more than one filled line.
  const std::size_t count = linesWithText(text);
  if (count == 0) return out;
  if (count > kMaxColumnValues) {
    out.verdict = ColumnVerdict::TooManyLines;
    return out;
  }
  out.values.reserve(count);
  std::size_t bad = 0, tooLarge = 0;
  forEachLine(text, [&](std::size_t number, TextView line) {
    line = trimBlanks(line);
    if (line.empty()) return;
    bool large = false;
    // Cells of a row: several values side by side, not one duration.
    const bool cells = count > 1 && line.find(u'\t') != TextView::npos;
    const auto seconds = cells ? std::nullopt : parseDuration(line, currentUnit, &large);
    if (seconds) {
      out.values.push_back(*seconds);
      // Whole seconds add up exactly while the sum stays below 2^53; from
      // there on it is too large whatever follows.
      out.total += *seconds;
    } else if (large) {
      ++tooLarge;
    } else if (bad++ == 0) {
      // The number counts skipped blank lines too, so it points into the text as pasted.
      out.badLine = number;
      out.badText = Text(line);
    }
  });
  if (out.values.empty()) {
    // At least one line holds text here, so no values and no bad line means that all of them were
    // too large.
    out.verdict = bad == 0 ? ColumnVerdict::TooLarge : ColumnVerdict::NoDuration;
  } else if (bad > 0) {
    out.verdict = ColumnVerdict::BadLine;
    // With two unreadable lines and one too large beside a good one, the first is named and this
    // is 2 - 1 + 1 = 2.
    out.otherBad = bad - 1 + tooLarge;
  } else if (tooLarge > 0 || !isExactSeconds(out.total) || !fieldsCanHold(out.total, currentUnit)) {
    out.verdict = ColumnVerdict::TooLarge;
  } else {
    out.verdict = ColumnVerdict::Sum;
    return out;
  }
  // Any verdict but Sum hands out no values and no partial total.
  out.values.clear();
  out.total = 0;
  if (out.verdict != ColumnVerdict::BadLine) {
    out.badLine = 0;
    out.badText.clear();
  }
  return out;
}

}  // namespace tivaro
