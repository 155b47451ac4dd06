// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>

class QMenuBar;

namespace tivaro::shell {

// On X11 Qt grabs the keyboard for every menu it opens, and the grab lands
// once the X server has mapped the menu. Keys typed quickly (F10 Esc Esc
// Ctrl+C) can close the menu before that, and Qt destroys a closed menu's
// X window. Two things then go wrong in Qt, and this filter mends both:
// - The grab moves the focus to the menu and back. Qt takes that for a change
//   of the active window, deactivates the main window, and its menu bar drops
//   the keyboard (the next Esc cleared the input). A grab's focus events are
//   dropped: keys go to an open menu whichever window has the focus, and a
//   real change of focus comes with events of its own.
// - Keys that reach the server during the late grab are addressed to the
//   destroyed window, and Qt drops them. They are readdressed to the window
//   with the focus, which they were typed into.
class MenuGrabFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

// A menu bar that holds the keyboard marks its current item, as it does while
// that item's menu is open. Left by Esc from an open menu, the bar keeps the
// keys until the next Esc, and styles that mark an item only while its menu is
// open (Fusion among them) showed nothing there: the keys vanished unseen.
void markWhileHoldingKeys(QMenuBar& bar);

}  // namespace tivaro::shell
