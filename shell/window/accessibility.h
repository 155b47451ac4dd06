// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told beyond Qt's defaults: the value fields as
// read-only texts that say which of them takes the input, the warning box as
// an alert, and the words the logic gives for an outcome that appears away
// from the keyboard focus. Qt still creates each object only when a client
// asks for it.
#include <QString>

class QWidget;

namespace tivaro::shell {

// Registers the interfaces with Qt; cheap, and safe to call more than once.
void installAccessibility();

// Has a screen reader say `text` now without moving the keyboard focus, as
// coming from the control that holds the focus in `window`.
void announce(QWidget& window, const QString& text);

}  // namespace tivaro::shell
