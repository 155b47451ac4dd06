// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/clientarea.h"

#include <QTimer>

#include "shell/icons/icons.h"

namespace tivaro::shell {

void ClientArea::paintEvent(QPaintEvent*) {
  // The window icon follows the first frame: X11 needs every offered size
  // painted and sent, and the window manager decodes them, before the
  // window would otherwise show.
  if (iconPending_) {
    iconPending_ = false;
    QTimer::singleShot(0, window(), [w = window()] { w->setWindowIcon(clockIcon()); });
  }
}

}  // namespace tivaro::shell
