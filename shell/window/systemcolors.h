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

}  // namespace tivaro::shell
