// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the help viewer module.
#include <QApplication>
#include <QPointer>
#include <type_traits>

#include "shell/help/helpviewer_entry.h"
#include "shell/help/helpwindow.h"

using tivaro::shell::HelpWindow;

extern "C" Q_DECL_EXPORT void tivaro_helpviewer_show(const QString* chmPath, const QString* topic) {
  static QPointer<HelpWindow> window;
  try {
    if (!window) {
      window = new HelpWindow;
      // Ends with the program: the file is closed before the application goes.
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [w = window.data()] { delete w; });
    }
    window->showFile(chmPath ? *chmPath : QString(), topic ? *topic : QString());
  } catch (...) {
    // Out of memory at worst; the calculator must not go down with its help.
  }
}

// Checked by the launcher: both sides agree on the entry's type.
static_assert(std::is_same_v<decltype(&tivaro_helpviewer_show), tivaro::shell::HelpViewerEntry>);
