// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/fieldlabel.h"

#include <QPainter>

#include "shell/window/systemcolors.h"

namespace tivaro::shell {
namespace {
// Room for the thicker frame, so the text stays put when the input moves.
constexpr int kFrameRoom = 2;
}  // namespace

FieldLabel::FieldLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setContentsMargins(kFrameRoom, kFrameRoom, kFrameRoom, kFrameRoom);
}

void FieldLabel::setInput(bool input) {
  if (input_ == input) return;
  input_ = input;
  update();
}

void FieldLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter p(this);
  const int t = input_ ? kFrameRoom : 1;
  // The window's palette is the theme: the field's own has its colour code in the window role.
  const QPalette& theme = window()->palette();
  const QColor c = input_ ? inputFrameColor(theme) : plainFrameColor(theme);
  const QRect r = rect();
  p.fillRect(QRect(r.left(), r.top(), r.width(), t), c);
  p.fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), c);
  p.fillRect(QRect(r.left(), r.top(), t, r.height()), c);
  p.fillRect(QRect(r.right() - t + 1, r.top(), t, r.height()), c);
}

}  // namespace tivaro::shell
