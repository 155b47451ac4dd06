// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box_catcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace tivaro::testing {

MessageBoxCatcher::MessageBoxCatcher() {
  // A zero interval fires whenever the event loop has nothing else to do, so check also runs
  // inside a box's own nested loop, while the code that opened it is still waiting.
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &MessageBoxCatcher::check);
  timer_.start();
}

QStringList MessageBoxCatcher::texts() const {
  QStringList out;
  for (const Seen& s : seen) out << s.text;
  return out;
}

void MessageBoxCatcher::check() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  const auto buttons = box->buttons();
  // Noted before the keys and the click, which can close the box. One with Ok and Cancel gets
  // onlyOk false.
  seen.push_back({box->windowTitle(), box->text(), box->icon(), box->isModal(),
                  buttons.size() == 1 && box->standardButton(buttons.front()) == QMessageBox::Ok,
                  box->textFormat() == Qt::PlainText});
  // Keys typed into the box belong to the box.
  QTest::keyClick(box, Qt::Key_5);
  QTest::keyClick(box, Qt::Key_7);
  if (QAbstractButton* ok = box->button(QMessageBox::Ok))
    ok->click();
  else
    box->accept();
}

}  // namespace tivaro::testing
