// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives the real main window the way a user does: clicks on the buttons found
// by their layout names, key presses, paste; and reads back what its widgets show.
#include <QString>
#include <memory>

#include "message_box_catcher.h"
#include "shell/window/mainwindow.h"

class QPushButton;
class QLabel;

namespace tivaro::shell {

// What the view operations gave the widgets, read back.
struct ViewAdapterProbe {
  static Text Caption(const ViewAdapter& v, Ctl c);
  static Color BackColor(const ViewAdapter& v, Ctl c) { return v.colors_[ViewAdapter::index(c)]; }
};

}  // namespace tivaro::shell

namespace tivaro::testing {

using shell::MainWindow;
using shell::ViewAdapterProbe;

// A shown window, activated once (as on opening).
std::unique_ptr<MainWindow> openWindow();

QPushButton* button(MainWindow& w, const QString& name);
QLabel* label(MainWindow& w, const QString& name);

// Runs a sequence of steps in the notation of the shared cases (calculation_cases.h).
// A click on a disabled button fails the test: a sequence must do what it says.
void run(MainWindow& w, const QString& steps);

// The six fields as "decimal|years|months|weeks|days|hh:mm:ss".
QString fieldTexts(MainWindow& w);

// The name of the one field shown in the highlight colour ("" if none or several).
QString inputField(MainWindow& w);

// Names of the visible unit indicators and of the disabled keypad buttons, space-separated.
QString visibleIndicators(MainWindow& w);
QString disabledButtons(MainWindow& w);

// Everything the widgets show and the logic keeps: texts, colour codes, enabled
// and visible states, the window's variables. One line per item, for QCOMPARE.
QString snapshot(MainWindow& w);

// The controls whose widgets show other than the logic's state, one line each;
// empty when the real window shows the state.
QString differencesFromState(MainWindow& w);

}  // namespace tivaro::testing
