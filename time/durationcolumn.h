// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A column of durations, one a line, as a spreadsheet, a time tracker, an
// editor or a logbook copies it: every line read as one duration text is, and
// the sum to the second, or the first line that is none named. Nothing is
// left out and nothing guessed.
#include <cstddef>
#include <vector>

#include "numtext.h"
#include "units.h"

namespace tivaro {

// As many lines as the history keeps, so that every value can be checked there.
inline constexpr std::size_t kMaxColumnValues = 10000;

enum class ColumnVerdict {
  Sum,           // every line read: `values` and `total`
  NoDuration,    // no line is a duration (none holds text, or the one that does is none)
  BadLine,       // a line is no duration: `badLine`, `badText`, `otherBad`
  TooLarge,      // a line or the total is 2^53 s or more, or the fields cannot show the total
  TooManyLines,  // more than kMaxColumnValues lines hold text
};

struct ColumnRead {
  ColumnVerdict verdict = ColumnVerdict::NoDuration;
  std::vector<double> values;  // each line's whole seconds, in order
  double total = 0;            // their sum
  std::size_t badLine = 0;     // the first line that is no duration, counted from 1, blank lines included
  Text badText;                // that line without the blanks around it
  std::size_t otherBad = 0;    // how many other lines could not be read
};

// Lines end in LF, CR LF or a lone CR; lines that are empty or hold only
// blanks are skipped. Each other line is read by parseDuration in
// `currentUnit`; in a text of more than one such line, a line whose cells are
// separated by tabs (a row of a copy of several columns) is no duration.
// A text with one such line reads as parseDuration reads it.
ColumnRead readDurationColumn(TextView text, const Unit& currentUnit);

}  // namespace tivaro
