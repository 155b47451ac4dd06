// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/systemcolors.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tivaro::shell {
namespace {

// System colour index -> the palette role that draws it and the role of the
// text that stays readable on it, whatever the desktop theme.
struct SystemRoles {
  QPalette::ColorRole back, text;
};
constexpr SystemRoles kSystemRoles[] = {
    {QPalette::Mid, QPalette::WindowText},             //  0 scroll bar
    {QPalette::Window, QPalette::WindowText},          //  1 desktop
    {QPalette::Highlight, QPalette::HighlightedText},  //  2 active caption
    {QPalette::Mid, QPalette::WindowText},             //  3 inactive caption
    {QPalette::Window, QPalette::WindowText},          //  4 menu
    {QPalette::Base, QPalette::Text},                  //  5 window background
    {QPalette::Shadow, QPalette::BrightText},          //  6 window frame
    {QPalette::WindowText, QPalette::Window},          //  7 menu text
    {QPalette::Text, QPalette::Base},                  //  8 window text
    {QPalette::HighlightedText, QPalette::Highlight},  //  9 caption text
    {QPalette::Window, QPalette::WindowText},          // 10 active border
    {QPalette::Window, QPalette::WindowText},          // 11 inactive border
    {QPalette::Dark, QPalette::BrightText},            // 12 application workspace
    {QPalette::Highlight, QPalette::HighlightedText},  // 13 highlight
    {QPalette::HighlightedText, QPalette::Highlight},  // 14 highlighted text
    {QPalette::Button, QPalette::ButtonText},          // 15 button face
    {QPalette::Dark, QPalette::BrightText},            // 16 button shadow
    {QPalette::Mid, QPalette::ButtonText},             // 17 grey text
    {QPalette::ButtonText, QPalette::Button},          // 18 button text
    {QPalette::WindowText, QPalette::Window},          // 19 inactive caption text
    {QPalette::Light, QPalette::ButtonText},           // 20 button highlight
    {QPalette::Shadow, QPalette::BrightText},          // 21 3D dark shadow
    {QPalette::Midlight, QPalette::ButtonText},        // 22 3D light
    {QPalette::ToolTipText, QPalette::ToolTipBase},    // 23 tooltip text
    {QPalette::ToolTipBase, QPalette::ToolTipText},    // 24 tooltip background
};

constexpr double kFrameContrast = 3.0;

double luminance(const QColor& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

QColor mix(const QColor& a, const QColor& b, double t) {
  auto m = [t](float x, float y) { return float(double(x) + (double(y) - double(x)) * t); };
  return QColor::fromRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()));
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor inputFrameColor(const QPalette& theme) {
  const QColor hi = theme.color(QPalette::Active, QPalette::Highlight);
  // What the frame must stand out from: the window around the fields and the
  // backgrounds of the input field and of the other fields.
  const QColor backs[] = {theme.color(QPalette::Active, QPalette::Window),
                          theme.color(QPalette::Active, QPalette::Base),
                          theme.color(QPalette::Active, QPalette::Button)};
  auto worst = [&](const QColor& c) {
    double r = 21;
    for (const QColor& b : backs) r = std::min(r, contrastRatio(c, b));
    return r;
  };
  QColor best = hi;
  double bestRatio = worst(hi);
  constexpr int kSteps = 20;
  for (int i = 1; i <= kSteps && bestRatio < kFrameContrast; ++i)
    for (const QColor& far : {QColor(Qt::white), QColor(Qt::black)}) {
      const QColor c = mix(hi, far, double(i) / kSteps);
      if (const double r = worst(c); r > bestRatio) {
        best = c;
        bestRatio = r;
      }
    }
  return best;
}

QColor plainFrameColor(const QPalette& theme) {
  const QColor hi = inputFrameColor(theme);
  const QColor shade = theme.color(QPalette::Active, QPalette::Dark);
  // Black or white, whichever lies farther from the highlight, is at least 4.5:1 from it.
  const QColor far =
      contrastRatio(hi, Qt::black) >= contrastRatio(hi, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
  constexpr int kSteps = 20;
  QColor c = shade;
  for (int i = 1; i <= kSteps && contrastRatio(c, hi) < kFrameContrast; ++i) c = mix(shade, far, double(i) / kSteps);
  return c;
}

ColorPair resolveColor(Color code, const QPalette& theme) {
  if (code & 0x80000000u) {
    const std::size_t i = code & 0xFFu;
    const SystemRoles r =
        i < std::size(kSystemRoles) ? kSystemRoles[i] : SystemRoles{QPalette::Window, QPalette::WindowText};
    return {theme.color(QPalette::Active, r.back), theme.color(QPalette::Active, r.text)};
  }
  const QColor back(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));  // 0x00BBGGRR
  return {back, qGray(back.rgb()) > 128 ? QColor(Qt::black) : QColor(Qt::white)};
}

}  // namespace tivaro::shell
