// SPDX-License-Identifier: GPL-3.0-or-later
// The watchdog against a suite of its own, run as a child process: a box
// nobody expects fails that test function, named, and the suite goes on;
// expected boxes and modal windows a test closes itself pass.
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "message_box_catcher.h"
#include "qt_test_main.h"

using namespace tivaro::testing;

namespace {
// One executable plays two parts. Started plainly, it runs the suite that launches the same
// program again with this argument; the child then runs the victim suite, and the parent judges
// its merged output and exit code.
constexpr char kVictimArg[] = "--victim";
}

class WatchdogVictim : public QObject {
  Q_OBJECT
 private slots:
  void unexpectedBox() {
    // Blocks in the box's own event loop until the watchdog closes it; the failure comes from
    // there, as the function checks nothing itself.
    QMessageBox::warning(nullptr, QStringLiteral("Unerwartet"), QStringLiteral("Niemand schließt mich"));
  }
  // Relies on slots running in declaration order: it must follow unexpectedBox to prove that the
  // box is gone.
  void goesOnAfterwards() { QVERIFY(!QApplication::activeModalWidget()); }
  void expectedBox() {
    MessageBoxCatcher boxes;
    QMessageBox::information(nullptr, QStringLiteral("Erwartet"), QStringLiteral("Wird geschlossen"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Wird geschlossen")});
  }
  void modalClosedByTheTest() {
    ExpectedModal expected;
    QDialog dialog;
    bool closed = false;
    // Fires inside the loop of exec below, so it has to be queued before that call.
    QTimer::singleShot(0, [&] { closed = QApplication::activeModalWidget() == &dialog && dialog.close(); });
    dialog.exec();
    QVERIFY(closed);
  }
};

class ModalWatchdogTest : public QObject {
  Q_OBJECT
 private slots:
  void failsTheTestAndNamesTheBox() {
    QProcess victim;
    victim.setProcessChannelMode(QProcess::MergedChannels);
    victim.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kVictimArg)});
    QVERIFY(victim.waitForFinished(60000));
    const QString out = QString::fromUtf8(victim.readAll());
    QVERIFY2(victim.exitStatus() == QProcess::NormalExit, qPrintable(out));
    // The exit code is the number of failed functions that run passes on.
    QCOMPARE(victim.exitCode(), 1);
    QVERIFY2(out.contains(QStringLiteral("FAIL!  : WatchdogVictim::unexpectedBox() unexpected modal window: "
                                         "QMessageBox \"Unerwartet\": Niemand schließt mich")),
             qPrintable(out));
    for (const char* passed : {"goesOnAfterwards", "expectedBox", "modalClosedByTheTest"})
      QVERIFY2(out.contains(QStringLiteral("PASS   : WatchdogVictim::%1()").arg(QLatin1String(passed))),
               qPrintable(out));
    // QtTest also counts initTestCase and cleanupTestCase, so the three functions above make five
    // passes.
    QVERIFY2(out.contains(QStringLiteral("Totals: 5 passed, 1 failed")), qPrintable(out));
  }
};

int main(int argc, char* argv[]) {
  const bool victim = argc > 1 && std::strcmp(argv[1], kVictimArg) == 0;
  if (victim) {
    // Drops the argument before QtTest parses the command line: program and argument become the
    // program alone, with argc 1.
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  QtTestApp app(argc, argv);
  if (victim) {
    WatchdogVictim suite;
    return app.run(suite, argc, argv);
  }
  ModalWatchdogTest suite;
  return app.run(suite, argc, argv);
}

#include "modal_watchdog_test.moc"
