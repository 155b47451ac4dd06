// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/help_launcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>

#include "shell/help/helpviewer_entry.h"

namespace tivaro::shell {
namespace {

QString moduleFile() { return programFolder() + u'/' + QStringLiteral(TIVARO_HELPVIEWER_FILE); }

// Not modal: the calculator stays usable while the note is open.
void reportMissingViewer(const QString& file) {
  static QPointer<QMessageBox> box;
  if (!box) {
    box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Hilfe"),
                          QStringLiteral("Die Hilfe kann nicht angezeigt werden: das Hilfeprogramm\n%1\n"
                                         "fehlt oder lässt sich nicht laden.")
                              .arg(file),
                          QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowModality(Qt::NonModal);
  }
  box->show();
  box->raise();
}

}  // namespace

QString programFolder() { return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath(); }

void showHelp(const QString& chmPath, const QString& topic) {
  // Loaded once and kept for the life of the program; a failure is retried
  // on the next call.
  static HelpViewerEntry entry = nullptr;
  if (!entry) {
    QLibrary module(moduleFile());
    entry = reinterpret_cast<HelpViewerEntry>(module.resolve(TIVARO_HELPVIEWER_ENTRY));
    if (!entry) return reportMissingViewer(module.fileName());
  }
  entry(&chmPath, &topic);
}

}  // namespace tivaro::shell
