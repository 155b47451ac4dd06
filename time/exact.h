// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values the window holds to the second. A double has every whole number
// below 2^53 and no odd one above it: from there on a sum with one second is
// not that second more, and the breakdown makes up its remainders.
#include <optional>

#include "numtext.h"
#include "units.h"

namespace tivaro {

inline constexpr double kExactSecondsLimit = 9007199254740992.0;  // 2^53

// True for a finite seconds value whose whole seconds lie below the limit.
bool isExactSeconds(double seconds);

// The decimal field's text for `value`, which stands for `seconds` in `u`: the
// writing rule's, or, where its 15 digits do not read back to the same whole
// seconds, the fewest more digits that do, else 17 digits of a value a few
// units in the last place beside it. No text for seconds beyond the limit,
// nor where no text does (close below the limit, where one unit in the last
// place of the value is a second or more).
std::optional<Text> exactDecimalText(double value, const Unit& u, double seconds);

// The whole seconds a decimal text in `u` stands for, as an operand is read.
std::optional<double> decimalTextSeconds(TextView text, const Unit& u);

// The breakdown of whole `seconds` composes back to exactly them.
bool breakdownReadsBack(double seconds);

}  // namespace tivaro
