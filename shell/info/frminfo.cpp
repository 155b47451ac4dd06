#include "shell/info/frminfo.h"

namespace tivaro::shell {

void showInfoModal() {}

}  // namespace tivaro::shell
