// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Words a screen reader is to say that no control's own change carries: a
// result, a warning's cause, a help page that was opened.
#include <QString>

class QWidget;

namespace tivaro::shell {

// Has a screen reader say `text` now without moving the keyboard focus, as
// coming from the control that holds the focus in `window`.
void announce(QWidget& window, const QString& text);

}  // namespace tivaro::shell
