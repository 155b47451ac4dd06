// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/menugrab.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QWindow>
#include <algorithm>

namespace tivaro::shell {

namespace {

bool isOwnWindow(xcb_window_t id) {
  const auto windows = QGuiApplication::allWindows();
  // An id is asked only of windows that have a handle: winId() would create the native window of
  // one that has none yet.
  return std::any_of(windows.begin(), windows.end(),
                     [id](const QWindow* w) { return w->handle() != nullptr && w->winId() == id; });
}

// The application's style, with the item of a bar that has the focus drawn as
// that of an open menu.
class HeldBarStyle : public QProxyStyle {
 public:
  explicit HeldBarStyle(const QString& base) : QProxyStyle(base) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && widget && widget->hasFocus() && (item->state & State_Selected)) {
      // The option is const and belongs to the caller, so the open-menu state goes into a copy.
      QStyleOptionMenuItem marked = *item;
      marked.state |= State_Sunken;
      QProxyStyle::drawControl(element, &marked, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

}  // namespace

void markWhileHoldingKeys(QMenuBar& bar) {
  // Built from the style's name, which gives the proxy a base of its own; handed the application's
  // style object, it would take ownership of it.
  auto* style = new HeldBarStyle(QApplication::style()->name());
  // setStyle() takes no ownership, so the bar becomes the parent and deletes the style with
  // itself.
  style->setParent(&bar);
  bar.setStyle(style);
}

bool MenuGrabFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  // The top bit only marks events sent by another client: 0x82 & 0x7f is 2, a key press like any
  // other.
  const auto type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
  if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
    const auto mode = static_cast<const xcb_focus_in_event_t*>(message)->mode;  // focus-out: the same layout
    // True keeps the event from Qt; focus changes of other modes pass through.
    return mode == XCB_NOTIFY_MODE_GRAB || mode == XCB_NOTIFY_MODE_UNGRAB;
  }
  if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
    auto* key = static_cast<xcb_key_press_event_t*>(message);  // release: the same layout
    const QWindow* focus = QGuiApplication::focusWindow();
    // Keys for the program's own windows, an open menu's included, stay as addressed.
    if (focus != nullptr && !isOwnWindow(key->event)) {
      key->event = static_cast<xcb_window_t>(focus->winId());
      key->child = XCB_NONE;
    }
  }
  // Readdressed keys end here too: the event was changed in place, and false lets Qt deliver it.
  return false;
}

}  // namespace tivaro::shell
