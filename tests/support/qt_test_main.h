// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of every Qt test suite: the offscreen platform unless the caller
// chose another (so a suite also runs by hand), the application QTest's own
// main would make, and the modal-window watchdog.
#include <QApplication>
#include <QTest>

#include "modal_watchdog.h"

namespace tivaro::testing {

class QtTestApp {
 public:
  QtTestApp(int& argc, char** argv);
  // Runs the suite's test functions; fails if any did or a modal window was reported.
  int run(QObject& suite, int argc, char** argv);

 private:
  struct Platform {
    Platform();
  } platform_;
  QApplication app_;
  ModalWatchdog watchdog_;
};

}  // namespace tivaro::testing

#define TIVARO_QTEST_MAIN(TestObject)             \
  int main(int argc, char* argv[]) {              \
    ::tivaro::testing::QtTestApp app(argc, argv); \
    TestObject suite;                             \
    QTEST_SET_MAIN_SOURCE_PATH                    \
    return app.run(suite, argc, argv);            \
  }
