// SPDX-License-Identifier: GPL-3.0-or-later
// The shared calculation cases on the real main window, by clicks and keys: the
// unit and field steps, the chain calculator "+", "-", "=", the two warnings
// (shown as modal boxes), the negative result and texts that cannot be read.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "calculation_cases.h"
#include "qt_test_main.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {
const QString kLockedAll = "Einheit C : 0 1 2 3 4 5 6 7 8 9 + - = , Tab";
}  // namespace

class CalculationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> w;

 private slots:
  void init() {
    w = openWindow();
    QVERIFY(w);
  }
  void cleanup() { w.reset(); }

  // The shared calculation cases, replayed by clicks and keys on the real window.
  void calculation_data() {
    QTest::addColumn<int>("row");
    const auto cases = calculationCases();
    for (std::size_t i = 0; i < cases.size(); ++i) QTest::addRow("%s", cases[i].steps) << int(i);
  }
  void calculation() {
    QFETCH(int, row);
    const CalculationCase& r = calculationCases()[std::size_t(row)];
    MessageBoxCatcher boxes;
    run(*w, r.steps);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QString::fromStdU16String(ViewAdapterProbe::Caption(w->view(), Ctl::lblInputDecimal)),
             QString::fromUtf8(r.decimal));
    if (r.time) QCOMPARE(fieldTexts(*w).section('|', 1), QString::fromUtf8(r.time));
    if (r.unit) {
      QCOMPARE(w->logic().strUniton, fromUtf8(r.unit));
      QCOMPARE(visibleIndicators(*w),
               QString::fromStdU16String(ViewAdapterProbe::Caption(w->view(), indicatorOf(r.unit))));
    }
    if (r.field) QCOMPARE(inputField(*w), QString::fromUtf8(r.field));
    if (r.disabled) QCOMPARE(disabledButtons(*w), QString::fromUtf8(r.disabled));
    QCOMPARE(differencesFromState(*w), QString());
    QCOMPARE(boxes.seen.size(), std::size_t(0));
  }

  void panelFollowsTheDecimalField() {
    run(*w, "Einheit*2 1,5 Tab");
    for (Ctl c : {Ctl::lblUnit, Ctl::lblAhour, Ctl::lblASecond})
      QCOMPARE(ViewAdapterProbe::BackColor(w->view(), c), kButtonFace);
    run(*w, "Tab*5");
    for (Ctl c : {Ctl::lblUnit, Ctl::lblAhour, Ctl::lblASecond})
      QCOMPARE(ViewAdapterProbe::BackColor(w->view(), c), kWindowBackground);
  }

  void negativeResult() {
    run(*w, "20 - 50 =");
    QCOMPARE(ViewAdapterProbe::Caption(w->view(), Ctl::lblInputDecimal), Text(kNegativeTime));
    QCOMPARE(disabledButtons(*w), kLockedAll);
    QCOMPARE(w->logic().state().strOperator(), Text(kOperatorMinus));
    // The back button leaves the text whole, the keypad stays locked; "CE" is the way back.
    run(*w, "<");
    QCOMPARE(ViewAdapterProbe::Caption(w->view(), Ctl::lblInputDecimal), Text(kNegativeTime));
    QCOMPARE(disabledButtons(*w), kLockedAll);
    run(*w, "CE");
    QCOMPARE(fieldTexts(*w), QString("0|0|0|0|0|00:00:00"));
    QCOMPARE(disabledButtons(*w), QString(": ,"));
    QCOMPARE(w->logic().state().strOperator(), Text());
  }

  // Each warning shows once and leaves every state as it was; what is typed
  // into the box stays there.
  void warnings_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    for (const WarningCase& c : warningCases())
      QTest::addRow("%s / %s", c.setup, c.trigger)
          << QString::fromUtf8(c.setup) << QString::fromUtf8(c.trigger) << QString::fromStdU16String(c.message);
  }
  void warnings() {
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QString, message);
    MessageBoxCatcher boxes;
    run(*w, setup);
    QCOMPARE(boxes.seen.size(), std::size_t(0));
    const QString before = snapshot(*w);
    run(*w, action);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    const auto& box = boxes.seen.front();
    QCOMPARE(box.title, QString("Warnung"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.modal);
    QVERIFY(box.onlyOk);
    QVERIFY(box.plain);
    QCOMPARE(snapshot(*w), before);
    // The desktop activates the window again once the box is gone.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(snapshot(*w), before);
  }

  // Texts the reading rule cannot read, and values that would not be finite:
  // the operation changes nothing and says nothing.
  void unreadableChangesNothing_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    for (const NoEffectCase& c : noEffectCases())
      QTest::addRow("%s / %s", c.setup, c.trigger) << QString::fromUtf8(c.setup) << QString::fromUtf8(c.trigger);
  }
  void unreadableChangesNothing() {
    QFETCH(QString, setup);
    QFETCH(QString, action);
    MessageBoxCatcher boxes;
    run(*w, setup);
    const QString before = snapshot(*w);
    run(*w, action);
    QCOMPARE(snapshot(*w), before);
    QCOMPARE(boxes.seen.size(), std::size_t(0));
    for (Ctl c : kFields) {
      const QString t = QString::fromStdU16String(ViewAdapterProbe::Caption(w->view(), c)).toLower();
      QVERIFY2(!t.contains("inf") && !t.contains("nan"), qPrintable(t));
    }
  }
};

TIVARO_QTEST_MAIN(CalculationTest)
#include "calculation_test.moc"
