// SPDX-License-Identifier: GPL-3.0-or-later
#include "modal_watchdog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace tivaro::testing {
namespace {

// Finds modal windows through an event filter on the whole application: a show event queues a
// check, and the check reports the window and closes it. ExpectedModal objects hold this back by
// raising a shared count, so with two alive, ending one still keeps the watchdog quiet.
int expectedScopes = 0;

}  // namespace

ExpectedModal::ExpectedModal() { ++expectedScopes; }
ExpectedModal::~ExpectedModal() { --expectedScopes; }
bool ExpectedModal::active() { return expectedScopes > 0; }

ModalWatchdog::ModalWatchdog() { qApp->installEventFilter(this); }
ModalWatchdog::~ModalWatchdog() { qApp->removeEventFilter(this); }

QString ModalWatchdog::describe(const QWidget& window) {
  if (const auto* box = qobject_cast<const QMessageBox*>(&window))
    return QStringLiteral("QMessageBox \"%1\": %2").arg(box->windowTitle(), box->text());
  return QStringLiteral("%1 \"%2\" (%3)")
      .arg(QString::fromLatin1(window.metaObject()->className()), window.windowTitle(), window.objectName());
}

bool ModalWatchdog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !ExpectedModal::active()) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Looked at once the window's own event loop runs: closing it inside its
    // show event would leave the loop that is about to start waiting.
    if (w && w->isWindow() && w->isModal()) QTimer::singleShot(0, this, [this, p = QPointer<QWidget>(w)] { check(p); });
  }
  return QObject::eventFilter(watched, event);
}

void ModalWatchdog::check(QWidget* window) {
  // Things may have changed since the show event: the QPointer is null if the window was deleted,
  // it may be hidden, or a scope may have begun.
  if (!window || !window->isVisible() || ExpectedModal::active()) return;
  ++reported_;
  const QString message = QStringLiteral("unexpected modal window: ") + describe(*window);
  // Outside a test function there is no test to fail, so the message is logged and reported_ makes
  // QtTestApp::run return nonzero.
  if (QTest::currentTestFunction())
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
  else
    qCritical("%s", qPrintable(message));
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->reject();
  else
    window->close();
}

}  // namespace tivaro::testing
