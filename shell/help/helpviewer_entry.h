// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one symbol the help viewer module exports; the launcher resolves it
// with QLibrary on the first call, so neither the viewer nor chmlib is
// loaded before the user asks for help.
#include <QString>

#define TIVARO_HELPVIEWER_ENTRY "tivaro_helpviewer_show"

namespace tivaro::shell {

// Opens `chmPath` at `topic` (empty: the file's default topic) in the one
// viewer window, or raises that window. Never throws; a file that cannot be
// read is reported inside the window.
using HelpViewerEntry = void (*)(const QString* chmPath, const QString* topic);

}  // namespace tivaro::shell
