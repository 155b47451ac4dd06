// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one font of the program's windows: Arial, 9.75 pt in the main window;
// the information window writes larger in it. Where Arial is missing, its
// metric twin stands in, so the layout's captions keep their widths.
#include <QFont>

#include "shell/fonts/layoutfont.h"

namespace tivaro::shell {

inline constexpr double kWindowFontPoints = 9.75;

inline QFont windowFont(double points = kWindowFontPoints) { return layoutFont(points); }

}  // namespace tivaro::shell
