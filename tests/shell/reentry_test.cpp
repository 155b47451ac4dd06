// SPDX-License-Identifier: GPL-3.0-or-later
// A command that arrives while another one runs waits for it: a screen
// reader's "press" during a paste's wait for the clipboard, or while a
// warning box is open, runs after it, in the order the user acted.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "modal_watchdog.h"
#include "qt_test_main.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;

namespace {

// A clipboard whose owner answers late: the paste waits in an event loop, as
// the clipboard reader does, while `during` has the user act.
class SlowClipboard final : public Services {
 public:
  explicit SlowClipboard(Text text) : text_(std::move(text)) {}
  std::function<void()> during;

  void ClipboardClear() override {}
  void ClipboardSetText(TextView) override {}
  ClipboardContent ClipboardGetText(std::size_t) override {
    if (during) during();
    QEventLoop wait;
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return {text_, true};
  }
  Text AppPath() const override { return u"/nonexistent"; }
  void ShowInfoModal() override {}
  void ShowHelp(TextView, TextView) override {}
  void ShowHistory() override {}

 private:
  Text text_;
};

// What a screen reader's "press" does: the button clicks a moment later, from a timer.
void press(MainWindow& w, const char* name) {
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.findChild<QPushButton*>(name));
  QVERIFY(button && button->actionInterface());
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

QString history(MainWindow& w) {
  QStringList lines;
  for (const HistoryLine& l : w.logic().history().lines()) lines << QString::fromStdU16String(l.text);
  return lines.join('\n');
}

QString decimal(MainWindow& w) {
  return QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), Ctl::lblInputDecimal));
}

}  // namespace

class ReentryTest : public QObject {
  Q_OBJECT

 private slots:
  void pressesDuringAPasteRunAfterIt() {
    auto services = std::make_unique<SlowClipboard>(u"9");
    SlowClipboard* clipboard = services.get();
    MainWindow w(std::move(services));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    run(w, "7");
    clipboard->during = [&] {
      press(w, "btnLetter(5)");
      press(w, "btnOperat(1)");
    };
    w.findChild<QAction*>("mnueditpaste")->trigger();
    QTRY_COMPARE(history(w), QString("95 Sekunden\n+"));
    QCOMPARE(decimal(w), QString("0"));
    // Undo goes back through the steps in the order they were made.
    const char* undone[] = {"95", "9", "7", "0"};
    for (const char* text : undone) {
      w.findChild<QAction*>("mnueditundo")->trigger();
      QCOMPARE(decimal(w), QString(text));
    }
  }

  void pressesWhileAWarningIsOpenRunAfterIt() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    run(w, "Tab*5 :");  // "00:00:00:" is no time: the field step warns
    const ExpectedModal expected;
    bool boxSeen = false;
    QTimer::singleShot(0, &w, [&] { press(w, "btnLetter(4)"); });
    QTimer::singleShot(400, [&] {
      QWidget* box = QApplication::activeModalWidget();
      boxSeen = box != nullptr;
      // The press came while the box was open, and waits for it.
      QCOMPARE(QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), Ctl::lblHhmmss)), QString("00:00:00:"));
      if (box) box->close();
    });
    QTest::mouseClick(w.findChild<QPushButton*>("btnTab"), Qt::LeftButton);
    QVERIFY(boxSeen);
    QTRY_COMPARE(QString::fromStdU16String(ViewAdapterProbe::Caption(w.view(), Ctl::lblHhmmss)), QString("00:00:00:4"));
  }
};

TIVARO_QTEST_MAIN(ReentryTest)
#include "reentry_test.moc"
