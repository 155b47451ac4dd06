// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the help viewer opens: as large as it wants where there is room,
// beside, below or above the calculator, never smaller than it can be read
// and never outside the screen's available area.
#include <QRect>
#include <QSize>

namespace tivaro::shell {

// The least client size: beside the navigation pane, a page as wide as the
// help's widest words and tables ("Stunden:Minuten:Sekunden", the key table)
// want; narrower, words wrap apart or tables are cut.
constexpr QSize kViewerMinimum{560, 280};
constexpr int kViewerGap = 8;  // between the calculator and the viewer

// `screen`: the available area; `caller`: the calculator's frame; `frame`:
// what a window frame adds to the client size; `wanted`: the client size
// wished for. Returns the viewer's frame geometry. Where no side has room
// for the minimum, it takes the side with the most and covers as little of
// the calculator as it can.
QRect placeViewer(const QRect& screen, const QRect& caller, const QSize& frame, const QSize& wanted);

}  // namespace tivaro::shell
