// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QMessageBox>
#include <QWidget>

#include "shell/window/fieldlabel.h"

namespace tivaro::shell {
namespace {

// A read-only text over the widget's content(): no caret to move, nothing to
// edit; what is selected is the subclass's to say.
class ReadOnlyTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  QString text(QAccessible::Text t) const override { return QAccessibleWidget::text(t); }
  QString text(int start, int end) const override { return content().mid(start, end - start); }
  int characterCount() const override { return int(content().size()); }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 protected:
  virtual QString content() const = 0;
};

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

// Qt before 6.8 has no announcement event. Of the changes it can send, Orca
// (43, Debian 12) presents a text change only on the object with the focus or
// a child of it, and only with a cause it knows: a name or description change
// reaches it without the new text, typed text needs the key that typed it.
// Text inserted already selected is such a cause. So the control with the
// focus gets a hidden child whose whole text is selected, and each message is
// inserted into it.
class SpokenText final : public QWidget {
  Q_OBJECT

 public:
  explicit SpokenText(QWidget* focusOwner) : QWidget(focusOwner) {
    setObjectName(QStringLiteral("spokenText"));
    hide();
  }

  const QString& message() const { return message_; }

  void say(const QString& message) {
    message_ = message;
    QAccessibleTextInsertEvent inserted(this, 0, message_);
    QAccessible::updateAccessibility(&inserted);
  }

 private:
  QString message_;
};

class SpokenTextAccessible final : public ReadOnlyTextAccessible {
 public:
  // A read-only text: Orca passes over text changes of labels.
  explicit SpokenTextAccessible(SpokenText* spoken) : ReadOnlyTextAccessible(spoken, QAccessible::EditableText) {}

  // Described by what the control it speaks for tells when asked where it is
  // (the input field and its value): a screen reader's focus may rest here
  // after a message.
  using ReadOnlyTextAccessible::text;
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description && widget()->parentWidget())
      return widget()->parentWidget()->accessibleDescription();
    return ReadOnlyTextAccessible::text(t);
  }

  // The whole message is the one selection.
  void selection(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
  }
  int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }

 private:
  QString content() const override { return static_cast<SpokenText*>(widget())->message(); }
};

// In an item view the focus is on an item, which can have no such child; there
// a notification speaks instead, which Orca presents when it appears, wherever
// the focus is, after the word for a notification.
class SpokenNotice final : public QWidget {
  Q_OBJECT

 public:
  explicit SpokenNotice(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("spokenNotice"));
    setGeometry(0, 0, 0, 0);
    hide();
  }

  void say(const QString& message) {
    setAccessibleName(message);
    show();  // the appearance is what is presented
    hide();
  }
};

class SpokenNoticeAccessible final : public QAccessibleWidget {
 public:
  explicit SpokenNoticeAccessible(SpokenNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
  if (key == QLatin1String(FieldLabel::staticMetaObject.className()))
    return new FieldAccessible(static_cast<FieldLabel*>(object));
  if (key == QLatin1String("QMessageBox")) return new AlertAccessible(static_cast<QMessageBox*>(object));
  if (key == QLatin1String(SpokenText::staticMetaObject.className()))
    return new SpokenTextAccessible(static_cast<SpokenText*>(object));
  if (key == QLatin1String(SpokenNotice::staticMetaObject.className()))
    return new SpokenNoticeAccessible(static_cast<SpokenNotice*>(object));
  return nullptr;
}

}  // namespace

void installAccessibility() { QAccessible::installFactory(factory); }

void announce(QWidget& window, const QString& text) {
  if (text.isEmpty() || !QAccessible::isActive()) return;
  QWidget* from = window.focusWidget() ? window.focusWidget() : &window;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent announcement(from, text);
  QAccessible::updateAccessibility(&announcement);
#else
  if (qobject_cast<QAbstractItemView*>(from)) {
    QWidget* top = from->window();
    auto* notice = top->findChild<SpokenNotice*>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice) notice = new SpokenNotice(top);
    notice->say(text);
    return;
  }
  auto* spoken = from->findChild<SpokenText*>(QString(), Qt::FindDirectChildrenOnly);
  if (!spoken) spoken = new SpokenText(from);
  spoken->say(text);
#endif
}

}  // namespace tivaro::shell

#include "accessibility.moc"
