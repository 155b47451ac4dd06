// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace tivaro::shell {

// The folder of the program file, by its real path (a link to the program
// leads there too): the help viewer module and the help file lie in it.
QString programFolder();

// Opens the help viewer on `chmPath` at `topic` (empty: the file's default
// topic), or raises the one already open. The viewer is loaded on first use,
// so nothing of it costs anything at start-up.
void showHelp(const QString& chmPath, const QString& topic);

}  // namespace tivaro::shell
