// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places and sizes of the windows' controls are in twips, 15 to a pixel at the
// layout's 96 dpi; every window converts them here.

namespace tivaro::shell {

inline constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace tivaro::shell
