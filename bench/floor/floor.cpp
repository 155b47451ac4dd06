// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up and memory: a Qt Widgets window of the main window's
// size with the same menus, frames, labels and buttons, built from the same
// layout table, and nothing else: no logic, no icons, no key preview, no
// palette work. Whatever Tivaro costs above this is its own.
#include <QApplication>
#include <QMainWindow>

#include "floor_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  buildFloorWindow(window);
  window.show();
  return app.exec();
}
