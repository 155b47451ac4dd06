// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tivaro::shell {

// Makes Qt's own catalogue an application-wide translator; `app` owns it as its parent, since
// installing takes no ownership, and a failed load deletes it at once.
bool installGermanTranslation(QCoreApplication& app) {
  auto* catalogue = new QTranslator(&app);
  if (!catalogue->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete catalogue;
    return false;
  }
  return QCoreApplication::installTranslator(catalogue);
}

}  // namespace tivaro::shell
