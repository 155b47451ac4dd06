// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAccessibleWidget>

namespace tivaro::shell {

// A read-only text over the widget's content(): no caret to move, nothing to
// edit; what is selected is the subclass's to say.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  // The cast to the text base comes before the conversion to void*, since that base sits at
  // another address than the widget base.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  // Declared here because the range overload below would otherwise hide it from callers and
  // subclasses.
  QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
  // The end is exclusive: from 1 to 3 gives the two characters at 1 and 2.
  QString text(int start, int end) const override { return content().mid(start, end - start); }
  int characterCount() const override { return int(content().size()); }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}
  // Whatever the offset, the whole text is one run without attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 protected:
  // Fetched anew on each call, so lengths and offsets hold only until the widget's text changes.
  virtual QString content() const = 0;
};

}  // namespace tivaro::shell
