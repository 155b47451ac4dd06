// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/displayguard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace tivaro::app {
namespace {

QtMessageHandler previousHandler = nullptr;
int savedStderr = -1;         // the real stderr while messages go to the buffer
int buffer = -1;              // what was written to stderr meanwhile
QStringList triedPlatforms;   // loaded, but their display was not there
QStringList absentPlatforms;  // asked for, but their plugin is not installed

void restoreStderr() {
  // Negative means stderr is not redirected, so a second call does nothing.
  if (savedStderr < 0) return;
  ::dup2(savedStderr, STDERR_FILENO);
  ::close(savedStderr);
  savedStderr = -1;
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A short write goes on with the remainder; an error or a write of zero bytes drops it.
    if (n <= 0) return;
    data += n;
    size -= std::size_t(n);
  }
}

QString displayOf(const QString& platform) {
  if (platform == QLatin1String("xcb")) {
    const QString display = qEnvironmentVariable("DISPLAY");
    return display.isEmpty() ? QStringLiteral("zur X11-Anzeige (DISPLAY ist leer)")
                             : QStringLiteral("zur X11-Anzeige „%1“").arg(display);
  }
  if (platform.startsWith(QLatin1String("wayland"))) {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    // libwayland falls back to this name too when the variable is unset.
    if (display.isEmpty()) display = QStringLiteral("wayland-0");
    return QStringLiteral("zur Wayland-Anzeige „%1“").arg(display);
  }
  return QStringLiteral("zur Anzeige der Plattform „%1“").arg(platform);
}

// Qt's Wayland platform is a package of its own, which a system with X11
// alone does not need: a Wayland session without it must not read as a fault
// of the X display that Qt tried next.
QString absentPluginOf(const QString& platform) {
  if (platform.startsWith(QLatin1String("wayland")))
    return QStringLiteral("Das Wayland-Modul von Qt fehlt (Paket qt6-wayland)");
  if (platform == QLatin1String("xcb")) return QStringLiteral("Das X11-Modul von Qt fehlt");
  return QStringLiteral("Das Qt-Modul der Plattform „%1“ fehlt").arg(platform);
}

QString unreachableLine() {
  QStringList parts;
  absentPlatforms.removeDuplicates();
  for (const QString& p : absentPlatforms) parts.push_back(absentPluginOf(p));
  QStringList displays;
  for (const QString& p : triedPlatforms) displays.push_back(displayOf(p));
  displays.removeDuplicates();
  if (!displays.isEmpty())
    parts.push_back(QStringLiteral("%1 Verbindung %2")
                        .arg(parts.isEmpty() ? QStringLiteral("Keine") : QStringLiteral("keine"),
                             displays.join(QStringLiteral(" und "))));
  if (parts.isEmpty()) return QStringLiteral("Tivaro: Keine Anzeige erreichbar.");
  return QStringLiteral("Tivaro: %1.").arg(parts.join(QStringLiteral("; ")));
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // Qt names each platform it gave up on before it ends the program.
    static const QRegularExpression platform(
        QStringLiteral(R"(Could not (load|find) the Qt platform plugin "([^"]+)\")"));
    const QRegularExpressionMatch m = platform.match(message);
    if (m.hasMatch())
      (m.captured(1) == QLatin1String("load") ? triedPlatforms : absentPlatforms).push_back(m.captured(2));
    previousHandler(type, context, message);
    return;
  }
  restoreStderr();
  const QByteArray line = unreachableLine().toLocal8Bit() + '\n';
  writeAll(STDERR_FILENO, line.constData(), std::size_t(line.size()));
  ::_exit(1);
}

}  // namespace

DisplayGuard::DisplayGuard() {
  // Also the lines libraries below Qt print themselves (libwayland) are held
  // back, so a missing display gives one line and not five.
  buffer = ::memfd_create("tivaro-stderr", MFD_CLOEXEC);
  // Without a buffer stderr stays as it is, but the handler still works.
  savedStderr = buffer < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (savedStderr >= 0) ::dup2(buffer, STDERR_FILENO);
  previousHandler = qInstallMessageHandler(onMessage);
}

DisplayGuard::~DisplayGuard() {
  qInstallMessageHandler(previousHandler);
  // Must come before the copying below, which would otherwise write back into the buffer it reads.
  restoreStderr();
  if (buffer < 0) return;
  // The writes moved the file offset, which dup2 shares, so reading has to start again from 0.
  std::array<char, 4096> chunk{};
  ::lseek(buffer, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(buffer, chunk.data(), chunk.size())) > 0;)
    writeAll(STDERR_FILENO, chunk.data(), std::size_t(n));
  ::close(buffer);
  buffer = -1;
}

}  // namespace tivaro::app
