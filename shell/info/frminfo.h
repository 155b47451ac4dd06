// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tivaro::shell {

// Shows the information window modally, with no owner; returns when it closes.
void showInfoModal();

}  // namespace tivaro::shell
