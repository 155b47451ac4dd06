// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/indicatorlabel.h"

#include <QPainter>

namespace tivaro::shell {

void IndicatorLabel::paintEvent(QPaintEvent* e) {
  const QRectF box = contentsRect();
  // A pixel to spare each side: glyphs such as "W" reach beyond their advance.
  const qreal room = box.width() - 2;
  const qreal need = QFontMetricsF(font()).horizontalAdvance(text());
  if (need <= room) return QLabel::paintEvent(e);
  QFont tight = font();
  tight.setStretch(int(100 * room / need));
  QPainter p(this);
  p.setFont(tight);
  p.setPen(palette().color(foregroundRole()));
  p.drawText(box, Qt::AlignCenter, text());
}

}  // namespace tivaro::shell
