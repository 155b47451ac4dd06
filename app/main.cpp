#include <QApplication>

#include "shell/window/mainwindow.h"

int main(int argc, char* argv[]) {
  // Qt 6.4 on X11 hands each window's pixels to the server in MIT-SHM
  // segments, one per window. With the help viewer open at full size, windows
  // opened after it (message boxes, the Info window, menus) stayed black until
  // the viewer was minimised or made smaller: what was put from their segments
  // never reached the screen. Without MIT-SHM, Qt uploads through a server-side
  // pixmap with PutImage, which draws every time and is fast enough for windows
  // this small. A value the user set is left as it is.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  tivaro::shell::MainWindow window;
  window.show();
  return app.exec();
}
