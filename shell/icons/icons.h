// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's two pictures, painted at whatever size is asked for so they
// stay crisp from 16 px to high-dpi.
#include <QIcon>

namespace tivaro::shell {

// Clock face: thick black rim, white dial, black hour marks and hands, red
// second hand, transparent outside the circle. The window icon of the main
// and the information window.
QIcon clockIcon();

// Arrow pointing left on a transparent background, the back button: black,
// or the theme's button text colour where that is light (a dark theme).
QIcon backArrowIcon();

}  // namespace tivaro::shell
