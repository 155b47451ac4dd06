// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floor window: the main window's menus, frames, labels and buttons from
// the same layout table, and nothing else.
class QMainWindow;

void buildFloorWindow(QMainWindow& window);
