// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/placement.h"

#include <algorithm>

namespace tivaro::shell {

QPoint framePosition(const QRect& available, const QMargins& frame, const QSize& client) {
  const int width = client.width() + frame.left() + frame.right();
  const int height = client.height() + frame.top() + frame.bottom();
  return {available.left() + std::max(0, (available.width() - width) / 2),
          available.top() + std::max(0, (available.height() - height) / 2)};
}

}  // namespace tivaro::shell
