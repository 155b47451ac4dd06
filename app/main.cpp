// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMenu>
#include <optional>

#include "app/displayguard.h"
#include "shell/fonts/windowfont.h"
#include "shell/window/historystore.h"
#include "shell/window/mainwindow.h"
#include "shell/window/translation.h"

int main(int argc, char* argv[]) {
  // Qt 6.4 on X11 hands each window's pixels to the server in MIT-SHM
  // segments. On some X servers, windows opened while the help viewer was open
  // at full size (message boxes, the Info window, menus) stayed black until the
  // viewer was minimised or made smaller. Without MIT-SHM, Qt uploads through a
  // server-side pixmap with PutImage, which draws every time and is fast enough
  // for windows this small. A value the user set is left as it is.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  std::optional<tivaro::app::DisplayGuard> guard(std::in_place);
  QApplication app(argc, argv);
  guard.reset();
  tivaro::shell::installGermanTranslation(app);
  tivaro::shell::useWindowFontEverywhere();
  tivaro::shell::MainWindow window;
  tivaro::shell::HistoryStore kept(window.logic(), &window);
  kept.addMenuItems(window.findChild<QMenu*>(QStringLiteral("mnuview")));
  window.show();
  // The kept lines are read once the window is on the screen.
  kept.start();
  return app.exec();
}
