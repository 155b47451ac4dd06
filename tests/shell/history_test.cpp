// SPDX-License-Identifier: GPL-3.0-or-later
// Undo, redo and the history window on the real main window: the menu items
// and their shortcuts, Ctrl+H, copying lines and taking a result back.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "qt_test_main.h"
#include "shell/window/historywindow.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;
using tivaro::shell::HistoryWindow;

namespace {

QString decimal(MainWindow& w) { return label(w, "lblInputDecimal")->text(); }

QStringList listed(const QListWidget* list) {
  QStringList out;
  for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
  return out;
}

// Keys as a user presses them, to whatever has the focus in the window.
void keys(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods) {
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QTest::keyClick(target, key, mods);
}

const QString kResult = "= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00";

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> w;

  HistoryWindow* openHistory() {
    // The shortcut belongs to the main window: it works while that is the active one.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    keys(*w, Qt::Key_H, Qt::ControlModifier);
    HistoryWindow* h = w->historyWindow();
    if (h && !QTest::qWaitForWindowExposed(h)) return nullptr;
    return h;
  }

 private slots:
  void init() {
    w = openWindow();
    QVERIFY(w);
  }
  void cleanup() { w.reset(); }

  void undoAndRedoByShortcutAndMenuState() {
    auto* undo = w->findChild<QAction*>("mnueditundo");
    auto* redo = w->findChild<QAction*>("mnueditredo");
    QVERIFY(undo && redo);
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(redo->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    QVERIFY2(!undo->isEnabled(), "nothing to undo on opening");
    QVERIFY(!redo->isEnabled());

    const QString start = snapshot(*w);
    run(*w, "9 0 Einheit");
    const QString after = snapshot(*w);
    QVERIFY(undo->isEnabled());
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(decimal(*w), QString("90"));
    QCOMPARE(inputField(*w), QString("lblInputDecimal"));
    QCOMPARE(visibleIndicators(*w), QString("Sekunde"));
    QVERIFY(redo->isEnabled());
    keys(*w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(snapshot(*w), after);
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(snapshot(*w), start);
    QVERIFY(!undo->isEnabled());
    keys(*w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(decimal(*w), QString("9"));
  }

  void ctrlHOpensTheHistoryAndCtrlCCopiesLines() {
    run(*w, "9 0 + 3 0 =");
    HistoryWindow* h = openHistory();
    QVERIFY(h);
    QVERIFY(h->isVisible());
    QVERIFY2(!h->isModal(), "the main window stays usable");
    QCOMPARE(h->windowTitle(), QString("Verlauf"));
    QListWidget* list = h->list();
    QCOMPARE(listed(list), QStringList({"90 Sekunden", "+", "30 Sekunden", kResult}));
    QCOMPARE(list->accessibleName(), QString("Verlauf"));
    QVERIFY(!h->findChild<QPushButton*>("btnHistoryClear")->accessibleName().isEmpty());
    QVERIFY(QApplication::screens().first()->availableGeometry().contains(h->frameGeometry()) ||
            QApplication::screens().first()->availableGeometry().contains(h->geometry()));

    QApplication::clipboard()->setText("vorher");
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), kResult);
    QCOMPARE(decimal(*w), QString("120"));

    list->clearSelection();
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("90 Sekunden\n30 Sekunden"));
  }

  void theListFollowsUndoAndSurvivesClosing() {
    run(*w, "9 0 + 3 0");
    HistoryWindow* h = openHistory();
    QVERIFY(h);
    run(*w, "=");
    QCOMPARE(h->list()->count(), 4);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(listed(h->list()), QStringList({"90 Sekunden", "+"}));
    keys(*w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h->list()->count(), 4);

    h->close();
    QVERIFY(!h->isVisible());
    run(*w, "+ 5 =");
    h = openHistory();
    QVERIFY(h);
    QCOMPARE(h->list()->count(), 8);
    QCOMPARE(h->list()->item(4)->text(), QString("120 Sekunden"));
    QCOMPARE(h->list()->item(6)->text(), QString("5 Sekunden"));

    QTest::mouseClick(h->findChild<QPushButton*>("btnHistoryClear"), Qt::LeftButton);
    QCOMPARE(h->list()->count(), 0);
    QCOMPARE(decimal(*w), QString("125"));
  }

  void doubleClickOnAResultTakesItsValue() {
    run(*w, "9 0 + 3 0 = CE Einheit");
    HistoryWindow* h = openHistory();
    QVERIFY(h);
    QListWidget* list = h->list();
    QListWidgetItem* result = list->item(3);
    const QPoint at = list->visualItemRect(result).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(decimal(*w), QString("2"));  // 120 seconds in minutes

    run(*w, "CE");
    list->setCurrentRow(0);  // an operand: Enter takes nothing
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(decimal(*w), QString("0"));
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(decimal(*w), QString("120"));
  }
};

TIVARO_QTEST_MAIN(HistoryTest)
#include "history_test.moc"
