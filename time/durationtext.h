// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One duration read from text as other programs and people write it: colon
// times, sums of numbers with German or English units, ISO 8601 durations, or
// a plain number in the current unit.
#include <cstddef>
#include <optional>

#include "numtext.h"
#include "units.h"

namespace tivaro {

inline constexpr std::size_t kMaxDurationTextLength = 256;

// The whole seconds (halves to even) of the one duration `text` holds, or no
// value when the text is refused. Blanks around and between the parts are
// optional, letters may be in any case, and "," or "." is the decimal mark.
//
// Accepted notations:
// - colon times h:mm and h:mm:ss with any number of hour digits and a fraction
//   on the last part ("25:00:00", "1:30", "01:02:03,5");
// - sums of numbers with units ("1h30m", "2 d 3 h", "1 Std. 30 Min.",
//   "1 Stunde und 30 Minuten", "1h, 30m"), joined by blanks, "und", "and" or a
//   comma and a blank, optionally ending in h:mm:ss ("2 Tage 03:00:00"); "m"
//   is a minute. A bare whole number below 60 right after an hour or minute
//   part ends the sum as minutes or seconds ("1h 30" is 1 h 30 min, "2m30" is
//   150 s), as time trackers write it;
// - ISO 8601 P[nY][nM][nW][nD][T[nH][nM][nS]], where M before T is a month;
// - a plain number, read in `currentUnit`, exponent form included;
// - a result line of the history, "= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen
//   0 Tage 02:00:00": both sides must read, to the same seconds.
//
// Refused: an empty text, more than kMaxDurationTextLength characters, a
// number with both "," and ".", a point that could group thousands ("1.500",
// "12.000": 1 to 3 digits not starting with 0, then exactly 3), any minus
// sign before a number, a value of 2^53 seconds or more (then `tooLarge`, if
// given, is set), a value that the decimal field in the current unit or the
// breakdown could not show and read back to the same whole seconds, and
// anything else.
std::optional<double> parseDuration(TextView text, const Unit& currentUnit, bool* tooLarge = nullptr);

// Whole seconds the fields can show and read back to the second: in the
// current unit as the decimal field writes them, and as the whole breakdown.
bool fieldsCanHold(double seconds, const Unit& currentUnit);

}  // namespace tivaro
