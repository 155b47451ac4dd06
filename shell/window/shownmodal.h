// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A modal window that shows whatever the window manager does. On X11 the
// window manager maps a new window; one that has fallen behind (it reloads its
// key bindings on every keymap change, and keyboard switchers change the
// keymap many times a second) left a warning box unmapped for a minute while
// the box already blocked the main window: the program took no key or click
// and showed nothing to say why. A box the manager has not shown after a short
// wait is shown by the program itself, over its window and with the keyboard
// focus, and the focus goes back to that window when it closes.
#include <chrono>

class QDialog;

namespace tivaro::shell {

// How long a window manager may take to show a new window.
inline constexpr std::chrono::milliseconds kWindowManagerWait{1000};

// As QDialog::exec, with the box's modality as set; nothing once the box's
// window has closed.
void execShown(QDialog& box, std::chrono::milliseconds wait = kWindowManagerWait);

}  // namespace tivaro::shell
