// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives the real main window the way a user does: clicks on the buttons found
// by their layout names, key presses, paste; and reads back everything the
// logic keeps in the display.
#include <QString>
#include <memory>

#include "message_box_catcher.h"
#include "shell/window/mainwindow.h"

class QPushButton;
class QLabel;

namespace tivaro::testing {

using shell::MainWindow;

// A shown window, activated once (as on opening).
std::unique_ptr<MainWindow> openWindow();

QPushButton* button(MainWindow& w, const QString& name);
QLabel* label(MainWindow& w, const QString& name);

// Runs a sequence of space-separated steps, each a click unless it says otherwise:
//   "12,5"  clicks on the digit and comma buttons, one per character
//   "Einheit" "C" "CE" ":" "<" (back) "+" "-" "=" "Tab"  clicks on those buttons
//   "key:5" "key:Tab" "key:F2" "key:Esc" "key:Enter" "key:KP+" "key:Shift"  key presses
//   "paste:9E+307"  the clipboard gets the text, then "Einfügen" runs
//   "duration:1_Std._30_Min."  the clipboard gets the text, each "_" a blank,
//                              then "Als Dauer einfügen" runs
//   "Tab*5"  any step five times
// A click on a disabled button fails the test: a sequence must do what it says.
void run(MainWindow& w, const QString& steps);

// The six fields as "decimal|years|months|weeks|days|hh:mm:ss".
QString fieldTexts(MainWindow& w);

// The name of the one field shown in the highlight colour ("" if none or several).
QString inputField(MainWindow& w);

// Names of the visible unit indicators and of the disabled keypad buttons, space-separated.
QString visibleIndicators(MainWindow& w);
QString disabledButtons(MainWindow& w);

// Everything the logic can read back or keeps: texts, colour codes, enabled
// and visible states, the window's variables. One line per item, for QCOMPARE.
QString snapshot(MainWindow& w);

}  // namespace tivaro::testing
