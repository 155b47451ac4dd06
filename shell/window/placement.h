// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window opens: centred in the screen's available area, frame
// included, and never with its title bar or menu bar off the screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tivaro::shell {

// The top-left corner of the frame for a window of `client` size (menu bar
// included) with the window manager's `frame` around it. Where the frame is
// larger than `available`, its top-left corner stays inside and the overhang
// goes to the right and bottom.
QPoint framePosition(const QRect& available, const QMargins& frame, const QSize& client);

// Where a window of `wanted` outer size goes beside the main window's frame
// `main`, `gap` pixels apart: on the right where it fits, else on the left,
// else narrowed (to no less than `minWidth`) on the side with more room. Where
// no side has room even for that, it lies at that side's edge with the least
// overlap. Always inside `available`, which it never exceeds.
QRect besideFrame(const QRect& available, const QRect& main, const QSize& wanted, int minWidth, int gap);

}  // namespace tivaro::shell
