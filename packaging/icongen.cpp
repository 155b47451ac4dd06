// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's clock icon to PNG files for the desktop's icon theme
// and the help file: icongen SIZE FILE [SIZE FILE ...]. Runs on the offscreen
// platform at build time.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "shell/icons/icons.h"

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.size() % 2 != 0) {
    std::fprintf(stderr, "usage: icongen SIZE FILE [SIZE FILE ...]\n");
    return 2;
  }
  const QIcon icon = tivaro::shell::clockIcon();
  for (qsizetype i = 0; i < args.size(); i += 2) {
    bool ok = false;
    const int size = args[i].toInt(&ok);
    if (!ok || size <= 0 || size > 1024) {
      std::fprintf(stderr, "icongen: bad size %s\n", qPrintable(args[i]));
      return 2;
    }
    // Exactly size x size pixels, whatever the platform's device pixel ratio.
    QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(size, size))
      image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1.0);
    if (!image.save(args[i + 1], "PNG")) {
      std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(args[i + 1]));
      return 1;
    }
  }
  return 0;
}
