// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests look at inside the logic: the objects made on first use.
#include "calculator/frmMain.h"

namespace tivaro {

struct FormProbe {
  static bool hasCaculate(const frmMain& f) { return f.caculate1 != nullptr; }
  static bool hasHelp(const frmMain& f) { return f.help1 != nullptr; }
};

}  // namespace tivaro
