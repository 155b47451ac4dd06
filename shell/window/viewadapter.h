// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view operations the logic is written against, carried out on the main
// window's widgets: texts, colour codes drawn in palette roles, enabled and
// visible states, focus, message boxes, the clipboard and the other windows.
#include <QString>
#include <array>

#include "calculator/view.h"
#include "calculator/windowstate.h"
#include "shell/window/layout.h"

class QMainWindow;
class QWidget;

namespace tivaro::shell {

class ViewAdapter final : public View {
 public:
  // The window parents the message boxes and takes the focus back to its
  // central widget when a focused button is disabled.
  explicit ViewAdapter(QMainWindow& window) : window_(window) {}

  // The logic's state, which the input cue and the spoken names follow.
  void follow(const WindowState& state) { state_ = &state; }

  // Registers the widget a control is drawn with, its kind and its start colour code.
  void add(Ctl c, QWidget* widget, Kind kind, Color backColor);
  QWidget* control(Ctl c) const { return controls_[index(c)]; }

  // What a screen reader calls a control: a field by its caption label, a unit
  // indicator by the unit's name as the decimal field's name ends in it.
  void setSpokenAs(Ctl c, const QString& spoken);
  // Names the fields; the decimal field's name follows the unit indicator shown.
  void nameFields();

  // Draws a control's colour code with the window's current theme.
  void paintBackColor(Ctl c);
  void paintAllBackColors();
  // Draws the codes set since the last drawing. Runs by itself once the event
  // that set them is done, so a code set and restored within one event (the
  // press flash) never touches the widget.
  void paintChangedBackColors();

  // What the widgets show, for tests; the logic never reads them.
  Text Caption(Ctl c) const;
  Color BackColor(Ctl c) const;
  Bool16 Visible(Ctl c) const;
  Bool16 Enabled(Ctl c) const;

  void setCaption(Ctl c, TextView text) override;
  void setBackColor(Ctl c, Color color) override;
  void setVisible(Ctl c, Bool16 visible) override;
  void setEnabled(Ctl c, Bool16 enabled) override;
  void SetFocus(Ctl c) override;
  void MsgBox(TextView text, TextView title) override;
  void ClipboardClear() override;
  void ClipboardSetText(TextView text) override;
  Text ClipboardGetText() override;
  Bool16 ClipboardAnswered() const override { return clipboardAnswered_; }
  Text AppPath() const override;
  void ShowInfoModal() override;
  void ShowHelp(TextView chmPath, TextView topic) override;

 private:
  static constexpr std::size_t index(Ctl c) { return static_cast<std::size_t>(c); }

  QMainWindow& window_;
  const WindowState* state_ = nullptr;
  std::array<QWidget*, kCtlCount> controls_{};
  std::array<Kind, kCtlCount> kinds_{};
  std::array<Color, kCtlCount> colors_{};
  std::array<QString, kCtlCount> spoken_{};
  std::array<Color, kCtlCount> drawn_{};  // the code each widget's palette shows
  bool paintPending_ = false;
  Bool16 clipboardAnswered_ = kTrue;
};

}  // namespace tivaro::shell
