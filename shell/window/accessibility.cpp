// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/accessibility.h"

#include <QAccessibleWidget>
#include <QMessageBox>

#include "shell/window/fieldlabel.h"

namespace tivaro::shell {
namespace {

// A field as a read-only single-line text: its text is its value, its name
// the caption label's, and the input field is the selected one.
class FieldAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit FieldAccessible(FieldLabel* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.selectable = true;
    s.selected = field()->isInput();
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(t);
  }

  // Text interface, read-only: no caret to move and nothing to select.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
  int characterCount() const override { return int(field()->text().size()); }
  QRect characterRect(int) const override { return rect(); }
  int offsetAtPoint(const QPoint&) const override { return 0; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  FieldLabel* field() const { return static_cast<FieldLabel*>(widget()); }
};

// The warning box as an alert named by its title. Its message is its label's
// text only: as the alert's description too, it was read out twice.
class AlertAccessible final : public QAccessibleWidget {
 public:
  explicit AlertAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text t) const override {
    const auto* box = static_cast<QMessageBox*>(widget());
    if (t == QAccessible::Name && box->accessibleName().isEmpty()) return box->windowTitle();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
  if (key == QLatin1String(FieldLabel::staticMetaObject.className()))
    return new FieldAccessible(static_cast<FieldLabel*>(object));
  if (key == QLatin1String("QMessageBox")) return new AlertAccessible(static_cast<QMessageBox*>(object));
  return nullptr;
}

}  // namespace

void installAccessibility() { QAccessible::installFactory(factory); }

}  // namespace tivaro::shell
