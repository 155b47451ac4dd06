// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace tivaro::shell {

// Opens the help viewer on `chmPath` at `topic` (empty: the file's default
// topic), or raises the one already open. The viewer is loaded on first use,
// so nothing of it costs anything at start-up.
void showHelp(const QString& chmPath, const QString& topic);

}  // namespace tivaro::shell
