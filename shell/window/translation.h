// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (shortcut names, context menus, standard buttons) in German,
// whatever the user's locale: the program speaks only German.
class QCoreApplication;

namespace tivaro::shell {

// Loads Qt's German catalogue from the system's Qt translations folder.
// Returns false if it is not there; the texts then stay as Qt has them.
bool installGermanTranslation(QCoreApplication& app);

}  // namespace tivaro::shell
