// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/placement.h"

#include <algorithm>

namespace tivaro::shell {

// Places windows inside a screen area in whole pixels: framePosition() centres frame plus client,
// while besideFrame() picks a side, then a width, then x. QRect's right() and bottom() are the
// last pixel inside, hence the + 1 where the edge past them is meant.
QPoint framePosition(const QRect& available, const QMargins& frame, const QSize& client) {
  const int width = client.width() + frame.left() + frame.right();
  const int height = client.height() + frame.top() + frame.bottom();
  return {available.left() + std::max(0, (available.width() - width) / 2),
          available.top() + std::max(0, (available.height() - height) / 2)};
}

QRect besideFrame(const QRect& available, const QRect& main, const QSize& wanted, int minWidth, int gap) {
  const int roomRight = available.right() - main.right() - gap;
  const int roomLeft = main.left() - available.left() - gap;
  const int height = std::min(wanted.height(), available.height());
  // std::clamp needs a lower bound no higher than the upper one; capping the height first ensures
  // that.
  const int y = std::clamp(main.top(), available.top(), available.bottom() + 1 - height);
  const int narrowest = std::min({minWidth, wanted.width(), available.width()});
  int width = wanted.width();
  bool right = roomRight >= width || (roomLeft < width && roomRight >= roomLeft);
  // With 290 pixels free on both sides, 350 wanted and minWidth 200, the right side wins the tie
  // and the width becomes 290.
  if (roomRight < width && roomLeft < width) width = std::max(narrowest, std::max(roomRight, roomLeft));
  width = std::min(width, available.width());
  const int x = right ? std::max(available.left(), std::min(main.right() + 1 + gap, available.right() + 1 - width))
                      : std::min(available.right() + 1 - width, std::max(main.left() - gap - width, available.left()));
  return {x, y, width, height};
}

}  // namespace tivaro::shell
