// Calculations on the real main window, by clicks: the unit and field steps,
// the chain calculator "+", "-", "=", the two warnings, the negative result and
// texts that cannot be read.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "qt_test_main.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {
QString number(double v) { return QString::fromStdU16String(writeNumber(v)); }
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

  // From the start state (unit seconds, decimal field, accumulator 0); units
  // are reached by "Einheit" on the "0" of the start.
  void calculation_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("texts");  // decimal|years|months|weeks|days|hh:mm:ss
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("disabled");

    const QString dec = "lblInputDecimal";
    // Chain calculator: "+" and "-" apply the pending operator first.
    QTest::addRow("90 + 30 =") << "90 + 30 ="
                               << "120|0|0|0|0|00:02:00" << dec << "Sekunde"
                               << ": ,";
    QTest::addRow("10 + 20 - 5 =") << "10 + 20 - 5 ="
                                   << "25|0|0|0|0|00:00:25" << dec << "Sekunde"
                                   << ": ,";
    QTest::addRow("10 - 20 + 5 =") << "10 - 20 + 5 ="
                                   << "Negative Zeit|0|0|0|0|00:00:00" << dec << "Sekunde" << kLockedAll;
    QTest::addRow("10 - 20 + 15 =") << "10 - 20 + 15 ="
                                    << "5|0|0|0|0|00:00:05" << dec << "Sekunde"
                                    << ": ,";
    QTest::addRow("10 + 20 + 5 =") << "10 + 20 + 5 ="
                                   << "35|0|0|0|0|00:00:35" << dec << "Sekunde"
                                   << ": ,";
    QTest::addRow("90 =") << "90 ="
                          << "90|0|0|0|0|00:01:30" << dec << "Sekunde"
                          << ": ,";
    QTest::addRow("result, + 30 =") << "90 + 30 = + 30 ="
                                    << "150|0|0|0|0|00:02:30" << dec << "Sekunde"
                                    << ": ,";
    QTest::addRow("result, - 30 =") << "90 + 30 = - 30 ="
                                    << "90|0|0|0|0|00:01:30" << dec << "Sekunde"
                                    << ": ,";
    QTest::addRow("= again") << "90 + 30 = ="
                             << "120|0|0|0|0|00:02:00" << dec << "Sekunde"
                             << ": ,";
    QTest::addRow("50 - - 20 =") << "50 - - 20 ="
                                 << "30|0|0|0|0|00:00:30" << dec << "Sekunde"
                                 << ": ,";
    QTest::addRow("30 - 30 =") << "30 - 30 ="
                               << "0|0|0|0|0|00:00:00" << dec << "Sekunde"
                               << ": ,";
    QTest::addRow("20 - 50 =") << "20 - 50 ="
                               << "Negative Zeit|0|0|0|0|00:00:00" << dec << "Sekunde" << kLockedAll;
    QTest::addRow("hours 1,5 + 0,5 =") << "Einheit*2 1,5 + 0,5 ="
                                       << "2|0|0|0|0|02:00:00" << dec << "Stunde"
                                       << ":";
    QTest::addRow("12 hours + 1 day") << "Einheit*2 12 + Tab*4 1 ="
                                      << "36|0|0|0|1|12:00:00"
                                      << "lblDays"
                                      << "Stunde"
                                      << "Einheit : ,";
    QTest::addRow("minutes 0,01 + 0,01 =")
        << "Einheit 0,01 + 0,01 =" << number(2.0 / 60) + "|0|0|0|0|00:00:02" << dec << "Minute"
        << ":";
    QTest::addRow("years operand") << "Tab 1 + 1 ="
                                   << "63072000|2|0|0|0|00:00:00"
                                   << "lblYears"
                                   << "Sekunde"
                                   << "Einheit : ,";

    // Unit step.
    QTest::addRow("90 s, Einheit") << "90 Einheit"
                                   << "1,5|0|0|0|0|00:01:30" << dec << "Minute"
                                   << ":";
    QTest::addRow("36 h, Einheit") << "Einheit*2 36 Einheit"
                                   << "1,5|0|0|0|1|12:00:00" << dec << "Tag"
                                   << ":";
    QTest::addRow("1 year, Einheit") << "Einheit*6 1 Einheit"
                                     << "31536000|1|0|0|0|00:00:00" << dec << "Sekunde"
                                     << ": ,";
    QTest::addRow("seven steps") << "90 Einheit*7"
                                 << "90|0|0|0|0|00:01:30" << dec << "Sekunde"
                                 << ": ,";
    QTest::addRow("0,01 min, Einheit") << "Einheit 0,01 Einheit" << number(0.6 / 3600) + "|0|0|0|0|00:00:01" << dec
                                       << "Stunde"
                                       << ":";
    QTest::addRow("F2 in a count field") << "90 Tab key:F2"
                                         << "1,5|0|0|0|0|00:01:30"
                                         << "lblYears"
                                         << "Minute"
                                         << ":";

    // Field step.
    QTest::addRow("1,5 h, Tab") << "Einheit*2 1,5 Tab"
                                << "1,5|0|0|0|0|01:30:00"
                                << "lblYears"
                                << "Stunde"
                                << "Einheit : ,";
    QTest::addRow("into hh:mm:ss") << "Einheit*2 1,5 Tab*5"
                                   << "1,5|0|0|0|0|01:30:00"
                                   << "lblHhmmss"
                                   << "Stunde"
                                   << "Einheit ,";
    QTest::addRow("1,5 h, Tab*6") << "Einheit*2 1,5 Tab*6"
                                  << "1,5|0|0|0|0|01:30:00" << dec << "Stunde"
                                  << ":";
    QTest::addRow("0,01 min, full cycle")
        << "Einheit 0,01 Tab*6" << number(1.0 / 60) + "|0|0|0|0|00:00:01" << dec << "Minute"
        << ":";
    QTest::addRow("1 year in days") << "Einheit*3 Tab 1 Tab*5"
                                    << "365|1|0|0|0|00:00:00" << dec << "Tag"
                                    << ":";
    QTest::addRow("back in seconds, comma on") << "Tab*6"
                                               << "0|0|0|0|0|00:00:00" << dec << "Sekunde"
                                               << ":";
  }
  void calculation() {
    QFETCH(QString, steps);
    QFETCH(QString, texts);
    QFETCH(QString, field);
    QFETCH(QString, indicator);
    QFETCH(QString, disabled);
    MessageBoxCatcher boxes;
    run(*w, steps);
    QCOMPARE(fieldTexts(*w), texts);
    QCOMPARE(inputField(*w), field);
    QCOMPARE(visibleIndicators(*w), indicator);
    QCOMPARE(disabledButtons(*w), disabled);
    QCOMPARE(boxes.seen.size(), std::size_t(0));
  }

  void panelFollowsTheDecimalField() {
    run(*w, "Einheit*2 1,5 Tab");
    for (Ctl c : {Ctl::lblUnit, Ctl::lblAhour, Ctl::lblASecond}) QCOMPARE(w->view().BackColor(c), kButtonFace);
    run(*w, "Tab*5");
    for (Ctl c : {Ctl::lblUnit, Ctl::lblAhour, Ctl::lblASecond}) QCOMPARE(w->view().BackColor(c), kWindowBackground);
  }

  void negativeResult() {
    run(*w, "20 - 50 =");
    QCOMPARE(w->view().Caption(Ctl::lblInputDecimal), Text(kNegativeTime));
    QCOMPARE(disabledButtons(*w), kLockedAll);
    QCOMPARE(w->logic().strOperator, Text(kOperatorMinus));
    // The back button leaves the text whole, the keypad stays locked; "CE" is the way back.
    run(*w, "<");
    QCOMPARE(w->view().Caption(Ctl::lblInputDecimal), Text(kNegativeTime));
    QCOMPARE(disabledButtons(*w), kLockedAll);
    run(*w, "CE");
    QCOMPARE(fieldTexts(*w), QString("0|0|0|0|0|00:00:00"));
    QCOMPARE(disabledButtons(*w), QString(": ,"));
    QCOMPARE(w->logic().strOperator, Text());
  }

  // Each warning shows once and leaves every state as it was; what is typed
  // into the box stays there.
  void warnings_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    const QString time = "Dies ist keine Uhrzeit !";
    const QString commas = "Dies sind zu viele Kommas !";
    QTest::addRow("minute 60, Tab") << "Tab*5 12:60:00"
                                    << "Tab" << time;
    QTest::addRow("seven characters, Tab") << "Tab*5 2:00:00"
                                           << "Tab" << time;
    QTest::addRow("minute 60, +") << "Tab*5 12:60:00"
                                  << "+" << time;
    QTest::addRow("hour 25, = pending plus") << "10 + Tab*5 25:00:00"
                                             << "=" << time;
    QTest::addRow("count field, bad time, -") << "Tab 3 Tab*4 1:2:3"
                                              << "-" << time;
    QTest::addRow("two commas, +") << "Einheit 1,,"
                                   << "+" << commas;
    QTest::addRow("two commas, = pending plus") << "Einheit 10 + 1,,"
                                                << "=" << commas;
    QTest::addRow("two commas, Einheit") << "Einheit 1,,"
                                         << "Einheit" << commas;
    QTest::addRow("two commas, Tab") << "Einheit 1,,5"
                                     << "Tab" << commas;
    QTest::addRow("two commas, F2 key") << "Einheit 1,,"
                                        << "key:F2" << commas;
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
    QTest::addRow("9E+307 years, Einheit") << "Einheit*6 paste:9E+307"
                                           << "Einheit";
    QTest::addRow("9E+307 years, Tab") << "Einheit*6 paste:9E+307"
                                       << "Tab";
    QTest::addRow("9E+307 years, +") << "Einheit*6 paste:9E+307"
                                     << "+";
    QTest::addRow("9E+307 in years field, Tab") << "Tab paste:9E+307 Tab*4"
                                                << "Tab";
    QTest::addRow("9E+307 in years field, =") << "Tab paste:9E+307"
                                              << "=";
    QTest::addRow("overflowing sum, =") << "Einheit*6 paste:5E+300 + paste:5E+300"
                                        << "=";
    QTest::addRow("overflowing sum, +") << "Einheit*6 paste:5E+300 + paste:5E+300"
                                        << "+";
    QTest::addRow("Negative Zeit, Tab key") << "20 - 50 ="
                                            << "key:Tab";
    QTest::addRow("Negative Zeit, F2 key") << "20 - 50 ="
                                           << "key:F2";
    QTest::addRow("Negative Zeit, keypad +") << "20 - 50 ="
                                             << "key:KP+";
    QTest::addRow("Negative Zeit in years, leaving hh:mm:ss") << "Tab 20 - 50 = key:Tab*4"
                                                              << "key:Tab";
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
      const QString t = QString::fromStdU16String(w->view().Caption(c)).toLower();
      QVERIFY2(!t.contains("inf") && !t.contains("nan"), qPrintable(t));
    }
  }
};

TIVARO_QTEST_MAIN(CalculationTest)
#include "calculation_test.moc"
