#include "shell/help/help_launcher.h"

namespace tivaro::shell {

void showHelp(const QString&, const QString&) {}

}  // namespace tivaro::shell
