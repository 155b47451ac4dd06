// SPDX-License-Identifier: GPL-3.0-or-later
// "Hilfe" and F1 in the real main window: the same viewer on the help file
// beside the program, and closing the main window ends the program while the
// viewer is still open.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "qt_test_main.h"
#include "shell/window/mainwindow.h"

namespace {

QList<QWidget*> viewers() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"helpviewer" && w->isVisible()) out.append(w);
  return out;
}

}  // namespace

class WindowHelpTest : public QObject {
  Q_OBJECT
 private slots:
  void helpMenuAndF1OpenTheSameViewer() {
    tivaro::shell::MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString expected = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + "/Tivaro.chm";
    QVERIFY(QFileInfo::exists(expected));

    w.findChild<QAction*>(QStringLiteral("mnuhelphelp"))->trigger();
    QCOMPARE(viewers().size(), 1);
    QPointer<QWidget> viewer = viewers().front();
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->property("loading").toBool(),
                             60000);  // the file is read beside the running calculator
    QCOMPARE(viewer->windowFilePath(), expected);
    const QUrl start = viewer->findChild<QTextBrowser*>(QStringLiteral("page"))->source();
    QVERIFY(!start.isEmpty());

    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(viewers().front(), viewer.data());
    QCOMPARE(viewer->windowFilePath(), expected);

    // The main window still works beside the open viewer.
    QVERIFY(!viewer->isModal());
    QVERIFY(!QApplication::activeModalWidget());

    // Closing it ends the event loop although the viewer is open, and the
    // viewer goes with the program.
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      w.close();
    });
    QTimer watchdog;  // a loop that never ends would otherwise hang the test
    watchdog.setSingleShot(true);
    bool hung = false;
    connect(&watchdog, &QTimer::timeout, [&] {
      hung = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(30000);
    const int rc = QCoreApplication::exec();
    QVERIFY(ran);
    QVERIFY(!hung);
    QCOMPARE(rc, 0);
    QVERIFY(viewer.isNull());
  }
};

TIVARO_QTEST_MAIN(WindowHelpTest)
#include "window_help_test.moc"
