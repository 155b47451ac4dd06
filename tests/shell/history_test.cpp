// SPDX-License-Identifier: GPL-3.0-or-later
// Undo, redo and the history window on the real main window: the menu items
// and their shortcuts, Ctrl+H, copying lines and taking a result back, and the
// list kept up to date at the history's cap.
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

// Reads the label widget itself, so the checks see what the window shows and not what the logic
// holds.
QString decimal(MainWindow& w) { return label(w, "lblInputDecimal")->text(); }

QStringList listed(const QListWidget* list) {
  QStringList out;
  for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
  return out;
}

// Keys as a user presses them, to whatever has the focus in the window.
void keys(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods) {
  // Qt delivers real typing to the focus widget; the window itself is the fallback while none of
  // its children has the focus.
  QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
  QTest::keyClick(target, key, mods);
}

// The expected counterpart of listed(): taken from the logic, with the UTF-16 text copied into
// each QString, so that the two lists can be compared as a whole.
QStringList historyTexts(frmMain& logic) {
  QStringList out;
  for (const HistoryLine& l : logic.history().lines())
    out << QString(reinterpret_cast<const QChar*>(l.text.data()), qsizetype(l.text.size()));
  return out;
}

// "1 +" until the history holds `lines` lines, straight through the logic.
void fillHistory(frmMain& logic, std::size_t lines) {
  // Each pass adds two lines, the operand and the "+". With a target of 4 it goes 0, 2, 4 and
  // stops; an odd target ends one line short, so the target is never exceeded.
  while (logic.history().lines().size() + 2 <= lines) {
    logic.click(Ctl::btnLetter1);
    logic.click(Ctl::btnOperat1);
  }
}

// 90 s + 30 s = 120 s, which is 00:02:00 in the time field.
const QString kResult = "= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00";

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> w;

  // Returns null if a window does not become active or exposed in time, or if the shortcut gave no
  // window. QVERIFY cannot be used here, as it leaves with a plain return; callers check the
  // pointer. It sits outside the slots so that Qt Test does not run it as a test.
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
  // Runs before every test function, so each starts with a new window and its own history.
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
    // Takes back the unit step alone: the typed 90 stays and the unit is Sekunde again.
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(decimal(*w), QString("90"));
    QCOMPARE(inputField(*w), QString("lblInputDecimal"));
    QCOMPARE(visibleIndicators(*w), QString("Sekunde"));
    QVERIFY(redo->isEnabled());
    keys(*w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(snapshot(*w), after);
    // Three steps lead back to the start, one for each of "9", "0" and "Einheit"; the single redo
    // afterwards brings back just the "9".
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
    // "=" writes two lines, the second operand and the result, after the two that "+" wrote.
    QCOMPARE(listed(list), QStringList({"90 Sekunden", "+", "30 Sekunden", kResult}));
    QCOMPARE(list->accessibleName(), QString("Verlauf"));
    QVERIFY(!h->findChild<QPushButton*>("btnHistoryClear")->accessibleName().isEmpty());
    QVERIFY(QApplication::screens().first()->availableGeometry().contains(h->frameGeometry()) ||
            QApplication::screens().first()->availableGeometry().contains(h->geometry()));

    // A known text first, so that a copy that does nothing cannot pass on what the clipboard held
    // before.
    QApplication::clipboard()->setText("vorher");
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), kResult);
    QCOMPARE(decimal(*w), QString("120"));

    list->clearSelection();
    // Selected from the bottom up: the copied text must follow the order of the rows, not the
    // order of selection. Row 3 is still the current row but no longer selected, so it must not be
    // copied.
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
    // Undo is a shortcut of the main window, which has to be active again after the history window
    // was opened.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    keys(*w, Qt::Key_Z, Qt::ControlModifier);
    // The pending 30 was not a line yet, so undoing "=" removes both the operand and the result.
    QCOMPARE(listed(h->list()), QStringList({"90 Sekunden", "+"}));
    keys(*w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(h->list()->count(), 4);

    h->close();
    QVERIFY(!h->isVisible());
    run(*w, "+ 5 =");
    h = openHistory();
    QVERIFY(h);
    // The lines added while the window was closed are there too: 120, "+", 5 and the result make 4
    // + 4 = 8.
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
    // The item view reports a double click only for the item pressed before, hence the single
    // click first. The position is in viewport coordinates, as visualItemRect gives it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(decimal(*w), QString("2"));  // 120 seconds in minutes

    run(*w, "CE");
    list->setCurrentRow(0);  // an operand: Enter takes nothing
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(decimal(*w), QString("0"));
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    // 120 and not 2 this time: after "CE" the value is taken in seconds again.
    QCOMPARE(decimal(*w), QString("120"));
    auto* status = h->findChild<QLabel*>("lblHistoryStatus");
    QVERIFY(status);
    QVERIFY2(status->text().startsWith("Übernommen: 120"), qPrintable(status->text()));

    // The time field takes values below a day only: refused, and said so.
    run(*w, "CE Einheit Einheit Einheit 2 = Tab*5");
    // Three unit steps from seconds lead to days, so the newest line is a result of 2 days, or 48
    // hours.
    list->setCurrentRow(list->count() - 1);
    QVERIFY(list->currentItem()->text().startsWith("= 2 Tage"));
    const QString before = snapshot(*w);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(snapshot(*w), before);
    QVERIFY2(status->text().startsWith("Nicht übernommen"), qPrintable(status->text()));
  }

  // At the cap every new line pushes the oldest out. The rows that stay are
  // the same items, with their selection and the current row, whether the
  // window is open or closed meanwhile.
  void theRowsThatStayAreKeptAtTheCap() {
    fillHistory(w->logic(), History::kMaxLines);
    HistoryWindow* h = openHistory();
    QVERIFY(h);
    QListWidget* list = h->list();
    const int cap = int(History::kMaxLines);
    QCOMPARE(list->count(), cap);
    QCOMPARE(listed(list), historyTexts(w->logic()));

    // Row 12 must outlast the 10 lines dropped in the end, when it stands at row 2. The lambda
    // below uses the order: kept[1] and kept[2] are the selected rows, kept[3] the current one.
    const QList<int> rows = {12, 5000, cap - 2, cap - 1};
    QList<QListWidgetItem*> kept;
    for (int r : rows) {
      kept << list->item(r);
      // The mark tells a kept item from a new one that happens to get the same address.
      list->item(r)->setData(Qt::UserRole, r);
    }
    list->clearSelection();
    // NoUpdate moves the current row without selecting it, so current row and selection are
    // checked apart from each other.
    list->setCurrentRow(cap - 1, QItemSelectionModel::NoUpdate);
    list->item(5000)->setSelected(true);
    list->item(cap - 2)->setSelected(true);
    // What differs from the history and from the rows kept, once `dropped` lines went.
    const auto differences = [&](int dropped) {
      QStringList out;
      if (listed(list) != historyTexts(w->logic())) out << "the rows differ from the history";
      for (int k = 0; k < rows.size(); ++k) {
        // After 4 dropped lines, old row 5000 is expected at 4996. A row out of range gives null,
        // which differs from kept[k] before data() is reached.
        const QListWidgetItem* item = list->item(rows[k] - dropped);
        if (item != kept[k] || item->data(Qt::UserRole) != rows[k])
          out << QString("row %1 is another item").arg(rows[k] - dropped);
      }
      if (list->currentItem() != kept[3]) out << "another current row";
      if (list->selectedItems().size() != 2 || !kept[1]->isSelected() || !kept[2]->isSelected())
        out << "another selection";
      return out.join("; ");
    };
    run(*w, "1 +");  // two lines in, two out
    QCOMPARE(differences(2), QString());
    run(*w, "2 =");
    QCOMPARE(differences(4), QString());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    keys(*w, Qt::Key_Z, Qt::ControlModifier);  // the lines of "=" go; the oldest stay gone
    QCOMPARE(list->count(), cap - 2);
    QCOMPARE(differences(4), QString());
    // Redo fills the two free places up to the cap, so nothing more is dropped and the shift stays
    // 4.
    keys(*w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(differences(4), QString());

    h->close();
    run(*w, "+ 3 - 4 =");
    h = openHistory();
    QVERIFY(h);
    // "+", "-" and "=" each added two lines, so 4 + 6 = 10 are gone. `list` is still the pointer
    // from the first opening: closing must not destroy the widget.
    QCOMPARE(differences(10), QString());

    QTest::mouseClick(h->findChild<QPushButton*>("btnHistoryClear"), Qt::LeftButton);
    QCOMPARE(list->count(), 0);
    run(*w, "+");
    QCOMPARE(listed(list), historyTexts(w->logic()));
    // Clearing leaves the number in the calculator, so "+" alone writes an operand and the
    // operator.
    QCOMPARE(list->count(), 2);
  }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included here, after the
// class.
TIVARO_QTEST_MAIN(HistoryTest)
#include "history_test.moc"
