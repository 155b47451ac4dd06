// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value field. Besides its colour code, the input field wears a frame in
// the theme's highlight colour: on many dark themes the two colour codes are
// drawn in nearly the same shade, so colour alone does not show where input goes.
#include <QLabel>

namespace tivaro::shell {

class FieldLabel final : public QLabel {
  Q_OBJECT

 public:
  FieldLabel(const QString& text, QWidget* parent);

  bool isInput() const { return input_; }
  void setInput(bool input);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool input_ = false;
};

}  // namespace tivaro::shell
