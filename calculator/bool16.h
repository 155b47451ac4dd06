// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

namespace tivaro {

// The logic's Booleans are 16-bit: True is -1, False is 0. Some callers treat
// only -1 as set and others only 0 as clear, so the raw value matters.
using Bool16 = std::int16_t;
inline constexpr Bool16 kTrue = -1;
inline constexpr Bool16 kFalse = 0;

constexpr Bool16 toBool16(bool b) { return b ? kTrue : kFalse; }

}  // namespace tivaro
