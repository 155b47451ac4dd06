// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/viewadapter.h"

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include "calculator/spoken.h"
#include "shell/window/fieldlabel.h"
#include "shell/window/qtext.h"
#include "shell/window/shownmodal.h"
#include "shell/window/systemcolors.h"

namespace tivaro::shell {
namespace {

Text captionOf(const QWidget* w) {
  const auto* label = qobject_cast<const QLabel*>(w);
  return label ? toText(label->text()) : Text();
}

}  // namespace

void ViewAdapter::add(Ctl c, QWidget* widget, Kind kind, Color backColor) {
  controls_[index(c)] = widget;
  kinds_[index(c)] = kind;
  colors_[index(c)] = backColor;
  // Counts as drawn although no palette is set yet: the first drawing has to come from
  // paintAllBackColors() or paintBackColor(), as paintChangedBackColors() would pass the control
  // over.
  drawn_[index(c)] = backColor;
}

void ViewAdapter::nameFields() {
  for (Ctl f : kFields) {
    const QString name = toQString(spokenFieldName(f, unitShown_, factor_ && f == input_));
    QWidget* w = control(f);
    if (w->accessibleName() == name) continue;
    w->setAccessibleName(name);
    QAccessibleEvent changed(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void ViewAdapter::describeInput(QWidget* focus, bool focusMoved) {
  if (!QAccessible::isActive()) return;
  inputWords_ = toQString(inputFieldWords(input_, captionOf(control(input_)), unitShown_));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Orca 48 speaks a change of the focused control's description, which would
  // say each change twice beside the announcements: given with the focus only.
  if (!focusMoved) return;
#else
  Q_UNUSED(focusMoved);
#endif
  if (focus && focus->window() == &window_ && focus->accessibleDescription() != inputWords_)
    focus->setAccessibleDescription(inputWords_);
}

void ViewAdapter::paintBackColor(Ctl c) {
  drawn_[index(c)] = colors_[index(c)];
  const Kind kind = kinds_[index(c)];
  // Standard buttons keep the system's button colours whatever code they hold.
  if (kind == Kind::Button) return;
  QWidget* w = control(c);
  const ColorPair r = resolveColor(colors_[index(c)], window_.palette());
  QPalette pal;  // only the roles set here override the theme
  if (kind == Kind::Graphical) {
    pal.setColor(QPalette::Button, r.back);
    pal.setColor(QPalette::Active, QPalette::ButtonText, r.text);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, r.text);
  } else {
    pal.setColor(QPalette::Window, r.back);
    pal.setColor(QPalette::WindowText, r.text);
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
  if (auto* field = qobject_cast<FieldLabel*>(w)) {
    const bool wasInput = field->isInput();
    field->setInput(input_ == c);
    if (field->isInput() != wasInput) {
      QAccessible::State selected;
      selected.selected = true;
      QAccessibleStateChangeEvent changed(field, selected);
      QAccessible::updateAccessibility(&changed);
    }
  }
}

void ViewAdapter::paintAllBackColors() {
  for (std::size_t i = 0; i < kCtlCount; ++i) paintBackColor(static_cast<Ctl>(i));
}

void ViewAdapter::paintChangedBackColors() {
  paintPending_ = false;
  for (std::size_t i = 0; i < kCtlCount; ++i)
    if (drawn_[i] != colors_[i]) paintBackColor(static_cast<Ctl>(i));
}

void ViewAdapter::setCaption(Ctl c, TextView text) {
  if (auto* label = qobject_cast<QLabel*>(control(c))) {
    const QString old = label->text();
    label->setText(toQString(text));
    if (kinds_[index(c)] == Kind::Field && label->text() != old) {
      QAccessibleTextUpdateEvent changed(label, 0, old, label->text());
      QAccessible::updateAccessibility(&changed);
      if (c == input_) describeInput(window_.focusWidget(), false);
    }
  } else if (auto* button = qobject_cast<QPushButton*>(control(c))) {
    button->setText(toQString(text));
  }
}

void ViewAdapter::setBackColor(Ctl c, Color color) {
  colors_[index(c)] = color;
  // Every setPalette mints a palette with a new cache key, and the style keeps
  // pixmaps per key: drawing each flash would grow memory with every digit.
  if (drawn_[index(c)] == color || paintPending_) return;
  // One queued call serves all codes set until it runs. If a drawn code A becomes B and then A
  // again, B queues the call, A returns early above, and the drawing finds nothing to do.
  paintPending_ = true;
  QMetaObject::invokeMethod(
      &window_, [this] { paintChangedBackColors(); }, Qt::QueuedConnection);
}

void ViewAdapter::setVisible(Ctl c, Bool16 visible) { control(c)->setVisible(visible != kFalse); }

void ViewAdapter::setEnabled(Ctl c, Bool16 enabled) {
  QWidget* w = control(c);
  const bool hadFocus = window_.focusWidget() == w;
  w->setEnabled(enabled != kFalse);
  // Qt hands the focus of a disabled button on to the next one, and Enter
  // would then press a button nobody chose: leave no button focused instead.
  if (hadFocus && !w->isEnabled()) window_.centralWidget()->setFocus(Qt::OtherFocusReason);
}

void ViewAdapter::SetFocus(Ctl c) { control(c)->setFocus(Qt::OtherFocusReason); }

// Drawn with the colours, once the event that set them is done.
void ViewAdapter::setInputField(Ctl field) {
  input_ = field;
  describeInput(window_.focusWidget(), false);
}

void ViewAdapter::setUnitShown(std::optional<UnitId> unit) {
  unitShown_ = unit;
  nameFields();
  describeInput(window_.focusWidget(), false);
}

void ViewAdapter::setFactorEntry(bool factor) {
  factor_ = factor;
  nameFields();
}

void ViewAdapter::MsgBox(TextView text, TextView title) {
  QMessageBox box(QMessageBox::Critical, toQString(title), toQString(text), QMessageBox::Ok, &window_);
  // A warning may quote a pasted line, which is shown as it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  execShown(box);
}

}  // namespace tivaro::shell
