// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/shownmodal.h"

#include <xcb/xcb.h>

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace tivaro::shell {
namespace {

xcb_connection_t* xcbConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

void execShown(QDialog& box, std::chrono::milliseconds wait) {
  if (!xcbConnection()) {
    box.exec();
    return;
  }
  QPointer<QWidget> owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
  if (owner && !owner->isVisible()) return;  // closed while it worked: the program is ending
  bool shownByUs = false;
  // Not exec(): taking the box from the manager hides it a moment, which
  // would end exec's loop.
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
  QTimer manager;
  manager.setSingleShot(true);
  QObject::connect(&manager, &QTimer::timeout, &box, [&] {
    if (!box.isVisible() || (box.windowHandle() && box.windowHandle()->isExposed())) return;
    shownByUs = true;
    box.setWindowFlag(Qt::X11BypassWindowManagerHint);
    box.setStyleSheet(QStringLiteral("QDialog { border: 1px solid palette(shadow); }"));  // no frame of the manager's
    if (owner) box.move(owner->frameGeometry().center() - box.rect().center());
    box.show();
    box.activateWindow();  // a window of our own takes the focus without the manager
  });
  box.show();
  manager.start(wait);
  if (box.isVisible()) loop.exec(QEventLoop::DialogExec);
  // The focus left with the box; the manager would give it back only once it
  // has caught up.
  if (shownByUs && owner && owner->isVisible()) {
    xcb_connection_t* c = xcbConnection();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(owner->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
  }
}

}  // namespace tivaro::shell
