// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view operations the logic is written against, carried out on the main
// window's widgets: texts, colour codes drawn in palette roles, enabled and
// visible states, the input field's cue and the fields' spoken names, focus
// and message boxes. It knows of the logic's state only what render writes.
#include <QString>
#include <array>
#include <optional>

#include "calculator/view.h"
#include "shell/window/layout.h"

class QMainWindow;
class QWidget;

namespace tivaro::shell {

class ViewAdapter final : public View {
 public:
  // The window parents the message boxes and takes the focus back to its
  // central widget when a focused button is disabled.
  explicit ViewAdapter(QMainWindow& window) : window_(window) {}

  // Registers the widget a control is drawn with, its kind and its start colour code.
  void add(Ctl c, QWidget* widget, Kind kind, Color backColor);
  QWidget* control(Ctl c) const { return controls_[index(c)]; }

  // Names the fields for a screen reader; the decimal field's name follows
  // the unit shown, the input field's says when it takes a factor.
  void nameFields();

  // Gives the control with the focus the input field's words as its
  // description, which a screen reader reads when asked where it is; the
  // focus stays where the window's rules put it.
  void describeInput(QWidget* focus, bool focusMoved);

  // Draws a control's colour code with the window's current theme.
  void paintBackColor(Ctl c);
  void paintAllBackColors();
  // Draws the codes set since the last drawing. Runs by itself once the event
  // that set them is done, so a code set and restored within one event (the
  // press flash) never touches the widget.
  void paintChangedBackColors();

  void setCaption(Ctl c, TextView text) override;
  void setBackColor(Ctl c, Color color) override;
  void setVisible(Ctl c, Bool16 visible) override;
  void setEnabled(Ctl c, Bool16 enabled) override;
  void SetFocus(Ctl c) override;
  void setInputField(Ctl field) override;
  void setUnitShown(std::optional<UnitId> unit) override;
  void setFactorEntry(bool factor) override;
  void MsgBox(TextView text, TextView title) override;

  // Tests read back what the widgets were given.
  friend struct ViewAdapterProbe;

 private:
  static constexpr std::size_t index(Ctl c) { return static_cast<std::size_t>(c); }

  QMainWindow& window_;
  Ctl input_ = Ctl::lblInputDecimal;  // as the layout starts
  std::optional<UnitId> unitShown_ = UnitId::Second;
  bool factor_ = false;
  std::array<QWidget*, kCtlCount> controls_{};
  std::array<Kind, kCtlCount> kinds_{};
  std::array<Color, kCtlCount> colors_{};
  std::array<Color, kCtlCount> drawn_{};  // the code each widget's palette shows
  bool paintPending_ = false;
  QString inputWords_;  // the input field, its text and unit, as last rendered
};

}  // namespace tivaro::shell
