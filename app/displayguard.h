// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt ends the program with abort() when its platform cannot reach the display:
// a core file where core dumps are on, and an English hint to reinstall. While
// a guard lives (around the construction of the application), such an end
// becomes one German line on stderr naming the display, and exit status 1.
// Everything else written to stderr meanwhile is handed on when the guard ends.
namespace tivaro::app {

class DisplayGuard {
 public:
  DisplayGuard();
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace tivaro::app
