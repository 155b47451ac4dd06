// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's client area. It draws no focus indicator, so taking or
// losing the focus must not repaint all thirty controls (QWidget does that by
// default).
#include <QWidget>

namespace tivaro::shell {

class ClientArea final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}
  void paintEvent(QPaintEvent* event) override;

 private:
  bool iconPending_ = true;
};

}  // namespace tivaro::shell
