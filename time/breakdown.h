// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A seconds value split into years, months, weeks, days and hh:mm:ss with the
// fixed calendar (year 365 days, month 30 days), and the way back.
#include <optional>

#include "numtext.h"

namespace tivaro {

struct Breakdown {
  double years = 0, months = 0, weeks = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
};

// Truncating cascade; a stage runs only while the remainder is not zero.
Breakdown breakDown(double seconds);

struct BreakdownTexts {
  Text years, months, weeks, days, hhmmss;
};

// The texts of the five time fields for a seconds value.
BreakdownTexts breakdownTexts(double seconds);

// Seconds of a time text from its three 2-character groups (hh, mm, last two).
// No value when a group cannot be read.
std::optional<double> timeTextSeconds(TextView time);

// The five time fields composed into whole seconds (halves to even); no value
// when a text cannot be read or the sum is not finite.
std::optional<double> composeSeconds(TextView years, TextView months, TextView weeks, TextView days, TextView hhmmss);

}  // namespace tivaro
