// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual-key codes and shift-state bits of a key press, as the key table
// reads them. The shell translates its key events into these; no Qt here.
#include <cstdint>

namespace tivaro {

// Shift state bits of a key press.
inline constexpr std::int16_t kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// Virtual-key codes the key table knows.
namespace vk {
inline constexpr std::int16_t Back = 8, Tab = 9, Shift = 16, Escape = 27, Delete = 46;
inline constexpr std::int16_t Digit0 = 48, Digit1 = 49, Digit9 = 57;
inline constexpr std::int16_t Numpad0 = 96, Numpad9 = 105;
inline constexpr std::int16_t Multiply = 106, Add = 107, Separator = 108, Subtract = 109, Decimal = 110, Divide = 111;
inline constexpr std::int16_t F1 = 112, F2 = 113, Comma = 188;
}  // namespace vk

}  // namespace tivaro
