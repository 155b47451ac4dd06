// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_test_main.h"

namespace tivaro::testing {

QtTestApp::Platform::Platform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
}

QtTestApp::QtTestApp(int& argc, char** argv) : app_(argc, argv) {
  // As QTest's own main: fonts and metrics as at 96 dpi whatever the screen says.
  app_.setAttribute(Qt::AA_Use96Dpi, true);
}

int QtTestApp::run(QObject& suite, int argc, char** argv) {
  const int failed = QTest::qExec(&suite, argc, argv);
  return failed != 0 ? failed : (watchdog_.reported() != 0 ? 1 : 0);
}

}  // namespace tivaro::testing
