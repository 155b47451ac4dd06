// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/captionframe.h"

#include <qdrawutil.h>

#include <QPainter>

namespace tivaro::shell {

void CaptionFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm = fontMetrics();
  // Etched line, drawn from the palette so it follows the desktop theme.
  qDrawShadeRect(&p, rect().adjusted(0, fm.height() / 2, 0, 0), palette(), true, 1, 0);
  const QRect caption(6, 0, fm.horizontalAdvance(title()) + 6, fm.height());
  p.fillRect(caption, palette().window());
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace tivaro::shell
