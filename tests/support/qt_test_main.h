// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of every Qt test suite: the offscreen platform unless the caller
// chose another (so a suite also runs by hand), the application QTest's own
// main would make, and the modal-window watchdog. What a suite keeps (the
// history, the settings) goes to a folder of its own, never the user's.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "modal_watchdog.h"

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0)
// Qt 6.8's QTRY_* macros store the timeout's long count in an int, which
// -Wconversion reports in every test that uses them: the same, narrowed openly.
// clang-format off
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeoutAsGiven) \
  const auto qt_test_timeoutAsMs = [&] { \
    using namespace std::chrono_literals; \
    return std::chrono::milliseconds{timeoutAsGiven}; \
  }(); \
  const int qt_test_step = \
      static_cast<int>(qt_test_timeoutAsMs.count() < 350 ? qt_test_timeoutAsMs.count() / 7 + 1 : 50); \
  const int qt_test_timeoutValue = static_cast<int>(qt_test_timeoutAsMs.count()); \
  { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
  QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
// clang-format on
#endif

namespace tivaro::testing {

class QtTestApp {
 public:
  QtTestApp(int& argc, char** argv);
  // Runs the suite's test functions; fails if any did or a modal window was reported.
  int run(QObject& suite, int argc, char** argv);

 private:
  struct Platform {
    Platform();
    QTemporaryDir home;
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
