// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/placement.h"

#include <array>

namespace tivaro::shell {

QRect placeViewer(const QRect& screen, const QRect& caller, const QSize& frame, const QSize& wanted) {
  const QSize full = (wanted + frame).boundedTo(screen.size());
  const QSize least = (kViewerMinimum + frame).boundedTo(full);
  // The room on each side of the calculator, inside the screen.
  const int right = screen.right() - caller.right() - kViewerGap;
  const int left = caller.left() - screen.left() - kViewerGap;
  const int below = screen.bottom() - caller.bottom() - kViewerGap;
  const int above = caller.top() - screen.top() - kViewerGap;
  const auto clampX = [&](int x, int w) { return qBound(screen.left(), x, screen.right() + 1 - w); };
  const auto clampY = [&](int y, int h) { return qBound(screen.top(), y, screen.bottom() + 1 - h); };

  struct Side {
    int room;
    bool horizontal;  // beside the calculator rather than above or below it
    bool after;       // right of it or below it
  };
  const std::array<Side, 4> sides{
      {{right, true, true}, {left, true, false}, {below, false, true}, {above, false, false}}};

  // The side that gives the largest window of at least the minimum size;
  // beside the calculator before above or below it, where pages keep their height.
  const Side* best = nullptr;
  qint64 bestArea = 0;
  for (const Side& s : sides) {
    if (best && best->horizontal && !s.horizontal) break;
    const int w = s.horizontal ? qMin(full.width(), s.room) : full.width();
    const int h = s.horizontal ? full.height() : qMin(full.height(), s.room);
    if (w < least.width() || h < least.height()) continue;
    if (const qint64 area = qint64(w) * h; area > bestArea) {
      best = &s;
      bestArea = area;
    }
  }
  // None: the one with the most room, the viewer at its least there.
  const bool fits = best != nullptr;
  if (!fits) {
    best = &sides[0];
    for (const Side& s : sides) {
      const int need = s.horizontal ? least.width() : least.height();
      const int bestNeed = best->horizontal ? least.width() : least.height();
      if (need - s.room < bestNeed - best->room) best = &s;
    }
  }

  QRect r;
  if (best->horizontal) {
    const int w = fits ? qMin(full.width(), best->room) : least.width();
    const int x = best->after ? caller.right() + 1 + kViewerGap : caller.left() - kViewerGap - w;
    r = QRect(clampX(x, w), clampY(caller.top(), full.height()), w, full.height());
  } else {
    const int h = fits ? qMin(full.height(), best->room) : least.height();
    const int y = best->after ? caller.bottom() + 1 + kViewerGap : caller.top() - kViewerGap - h;
    r = QRect(clampX(caller.left(), full.width()), clampY(y, h), full.width(), h);
  }
  return r;
}

}  // namespace tivaro::shell
