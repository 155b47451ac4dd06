// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fonts/layoutfont.h"

#include <QFontDatabase>
#include <QString>

namespace tivaro::shell {
namespace {

// The captions are sized for Arial's metrics; any other face (DejaVu Sans is
// about an eighth wider) cuts "Stunden:Minuten:Sekunden" and "Version 1.0.0".
// fontconfig maps Arial to Liberation Sans by its metric aliases, but only when
// its configuration lists that font: the files are registered here too.
void useMetricTwin() {
  const QString arial = QStringLiteral("Arial");
  const QString twin = QStringLiteral("Liberation Sans");
  if (QFontDatabase::hasFamily(arial)) return;
  if (!QFontDatabase::hasFamily(twin)) {
    for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
      QFontDatabase::addApplicationFont(
          QStringLiteral(TIVARO_METRIC_FONT_DIR "/LiberationSans-%1.ttf").arg(QLatin1String(face)));
    if (!QFontDatabase::hasFamily(twin)) return;  // not installed: fontconfig's nearest face it is
  }
  QFont::insertSubstitution(arial, twin);
}

}  // namespace

QFont layoutFont(qreal pointSize) {
  static const bool ready = [] {
    useMetricTwin();
    return true;
  }();
  (void)ready;
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(pointSize);
  return font;
}

}  // namespace tivaro::shell
