// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one font of the program's windows: Arial, 9.75 pt in the main window;
// the information window writes larger in it. Where Arial is missing, its
// metric twin stands in, so the layout's captions keep their widths.
#include <QApplication>
#include <QFont>

#include "shell/fonts/layoutfont.h"

namespace tivaro::shell {

inline constexpr double kWindowFontPoints = 9.75;

inline QFont windowFont(double points = kWindowFontPoints) { return layoutFont(points); }

// The application's font for every window that does not set its own (the
// history, the help viewer's contents and tool bar, message boxes): the main
// window's. The system's default instead can be a monospaced face: with only
// the Liberation fonts installed, fontconfig's sans-serif is Liberation Mono.
inline void useWindowFontEverywhere() { QApplication::setFont(windowFont()); }

}  // namespace tivaro::shell
