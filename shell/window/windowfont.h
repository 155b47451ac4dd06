// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one font of the program's windows: Arial, 9.75 pt in the main window;
// the information window writes larger in it.
#include <QFont>

namespace tivaro::shell {

inline constexpr double kWindowFontPoints = 9.75;

inline QFont windowFont(double points = kWindowFontPoints) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  return font;
}

}  // namespace tivaro::shell
