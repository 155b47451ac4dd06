// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/speech/announce.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QTextEdit>
#include <QWidget>

#include "shell/speech/readonlytext.h"

namespace tivaro::shell {
namespace {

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

// In an item view the focus is on an item, which can have no such child; in a
// text view with a caret, Orca's focus would move to the child and its "where
// am I" read the message instead of the line at the caret. There a
// notification speaks instead, which Orca presents when it appears, wherever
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

// qobject_cast, not the class name: the help viewer module has a copy of
// these classes, and each copy's factory answers for its own objects only.
QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* spoken = qobject_cast<SpokenText*>(object)) return new SpokenTextAccessible(spoken);
  if (auto* notice = qobject_cast<SpokenNotice*>(object)) return new SpokenNoticeAccessible(notice);
  return nullptr;
}

}  // namespace

void announce(QWidget& window, const QString& text) {
  if (text.isEmpty() || !QAccessible::isActive()) return;
  static const bool installed = (QAccessible::installFactory(factory), true);
  Q_UNUSED(installed);
  QWidget* from = window.focusWidget() ? window.focusWidget() : &window;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent announcement(from, text);
  QAccessible::updateAccessibility(&announcement);
#else
  if (qobject_cast<QAbstractItemView*>(from) || qobject_cast<QTextEdit*>(from)) {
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

#include "announce.moc"
