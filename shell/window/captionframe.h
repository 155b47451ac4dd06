// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame with its caption set into the top line, so the controls placed in
// it from its top-left corner sit clear of the caption as the layout expects.
#include <QGroupBox>

namespace tivaro::shell {

class CaptionFrame final : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tivaro::shell
