// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/accessibility.h"

#include <QAccessibleWidget>
#include <QMessageBox>
#include <QWidget>

#include "shell/speech/readonlytext.h"
#include "shell/window/fieldlabel.h"

namespace tivaro::shell {
namespace {

// A field as a read-only single-line text: its text is its value, its name
// the caption label's, and the input field is the selected one.
class FieldAccessible final : public ReadOnlyTextAccessible {
 public:
  explicit FieldAccessible(FieldLabel* field) : ReadOnlyTextAccessible(field, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State s = ReadOnlyTextAccessible::state();
    s.selectable = true;
    s.selected = field()->isInput();
    return s;
  }

  using ReadOnlyTextAccessible::text;
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return field()->text();
    return ReadOnlyTextAccessible::text(t);
  }

  // No text selection within the field.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  QRect characterRect(int) const override { return rect(); }
  int offsetAtPoint(const QPoint&) const override { return 0; }

 private:
  QString content() const override { return field()->text(); }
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
