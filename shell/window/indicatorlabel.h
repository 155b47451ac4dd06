// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A unit indicator: "Sekunde" is a little wider than its box in Arial 9.75 pt,
// so a word that does not fit is set a few percent narrower instead of losing
// its first and last letters.
#include <QLabel>

namespace tivaro::shell {

class IndicatorLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tivaro::shell
