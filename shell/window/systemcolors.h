// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour codes as the logic sets them, turned into the colours drawn: a
// system colour index reads the desktop theme, anything else is 0x00BBGGRR.
#include <QColor>
#include <QPalette>

#include "calculator/view.h"

namespace tivaro::shell {

// A background and the text colour that stays readable on it.
struct ColorPair {
  QColor back, text;
};

ColorPair resolveColor(Color code, const QPalette& theme);

// Contrast ratio of two colours by their relative luminance, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// Field frames: the input field's in the theme's highlight colour, pushed
// toward white or black, as little as needed, until it stands at least 3:1
// apart from the window and the field backgrounds; the other fields' in the
// theme's dark shade, pushed toward black or white until it stands at least
// 3:1 apart from the input field's frame.
QColor inputFrameColor(const QPalette& theme);
QColor plainFrameColor(const QPalette& theme);

}  // namespace tivaro::shell
