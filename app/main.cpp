#include <QApplication>

#include "shell/window/mainwindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tivaro::shell::MainWindow window;
  window.show();
  return app.exec();
}
