#include <QApplication>

#include "shell/window/mainwindow.h"
#include "shell/window/translation.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tivaro::shell::installGermanTranslation(app);
  tivaro::shell::MainWindow window;
  window.show();
  return app.exec();
}
