// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer's navigation pane on screens of several sizes and scale
// factors: its three tabs and every entry of the contents and the index show
// whole, beside a page that keeps room to read. Each screen runs in a process
// of its own, as the screen and the scale factor are fixed at start.
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "qt_test_main.h"
#include "shell/help/help_launcher.h"

namespace {

QWidget* viewer() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"helpviewer") return w;
  return nullptr;
}

template <typename T>
T* control(const char* name) {
  return viewer() ? viewer()->findChild<T*>(QLatin1String(name)) : nullptr;
}

QString describe(const QWidget* w) {
  return QStringLiteral("%1 %2x%3").arg(w->objectName()).arg(w->width()).arg(w->height());
}

}  // namespace

class PaneTest : public QObject {
  Q_OBJECT
  QWidget caller;  // the calculator, 436x560

 private slots:
  // On the screen this process has: the calculator in the middle, where the
  // viewer finds the least room beside it.
  void paneShowsItsTabsAndEntriesWhole() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    caller.setGeometry(QRect(QPoint(0, 0), QSize(436, 560)).translated(area.center() - QPoint(218, 280)));
    caller.show();
    caller.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&caller));
    tivaro::shell::showHelp(QStringLiteral(TIVARO_HELP_FILE), QString());
    QVERIFY(viewer());
    QTRY_VERIFY_WITH_TIMEOUT(!viewer()->property("loading").toBool(),
                             60000);  // the file is read beside the running calculator
    QVERIFY(QTest::qWaitForWindowExposed(viewer()));
    const QString where = QStringLiteral("screen %1x%2, viewer %3x%4")
                              .arg(area.width())
                              .arg(area.height())
                              .arg(viewer()->width())
                              .arg(viewer()->height());

    auto* tabs = control<QTabWidget>("navigation");
    QVERIFY(tabs);
    QTabBar* bar = tabs->tabBar();
    QCOMPARE(bar->count(), 3);
    for (int i = 0; i < 3; ++i) {
      QVERIFY2(bar->isTabVisible(i), qPrintable(bar->tabText(i)));
      QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(where + ": " + bar->tabText(i)));
    }
    QVERIFY2(bar->width() >= bar->sizeHint().width(), qPrintable(where + ": " + describe(bar)));

    // Through the base, where the hint is public: the tree's own counts the indentation.
    QAbstractItemView* contents = control<QTreeWidget>("contents");
    tabs->setCurrentIndex(0);
    QVERIFY(contents->model()->rowCount() > 0);
    const int column = control<QTreeWidget>("contents")->header()->sectionSize(0);
    QVERIFY2(contents->sizeHintForColumn(0) <= column, qPrintable(QStringLiteral("%1: entries %2 px, column %3 px")
                                                                      .arg(where)
                                                                      .arg(contents->sizeHintForColumn(0))
                                                                      .arg(column)));
    auto* index = control<QListWidget>("indexList");
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    QVERIFY(index->count() > 0);
    QVERIFY2(index->sizeHintForColumn(0) <= index->viewport()->width(),
             qPrintable(QStringLiteral("%1: keywords %2 px, list %3 px")
                            .arg(where)
                            .arg(index->sizeHintForColumn(0))
                            .arg(index->viewport()->width())));
    tabs->setCurrentIndex(0);

    // The page keeps room too, and the window stays on the screen.
    auto* page = control<QTextBrowser>("page");
    QVERIFY2(page->width() >= viewer()->width() / 3, qPrintable(where + ": " + describe(page)));
    QVERIFY2(area.contains(viewer()->frameGeometry()), qPrintable(where));
  }

  void paneOnEveryScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("scale");
    QTest::addRow("1280x800") << QSize(1280, 800) << QByteArray("1");
    QTest::addRow("1280x800 at scale 2") << QSize(1280, 800) << QByteArray("2");
    QTest::addRow("1024x768") << QSize(1024, 768) << QByteArray("1");
    QTest::addRow("1366x768 at scale 1.25") << QSize(1366, 768) << QByteArray("1.25");
    QTest::addRow("1920x1080") << QSize(1920, 1080) << QByteArray("1");
    QTest::addRow("1920x1080 at scale 2") << QSize(1920, 1080) << QByteArray("2");
    QTest::addRow("2560x1600 at scale 2") << QSize(2560, 1600) << QByteArray("2");
  }
  void paneOnEveryScreen() {
    QFETCH(QSize, screen);
    QFETCH(QByteArray, scale);
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral(R"({"screens": [{"name": "S", "x": 0, "y": 0, "width": %1, "height": %2,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(screen.width())
                     .arg(screen.height())
                     .toUtf8());
    config.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("paneShowsItsTabsAndEntriesWhole")});
    QVERIFY(run.waitForFinished(60000));
    const QByteArray out = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, out.constData());
  }
};

TIVARO_QTEST_MAIN(PaneTest)
#include "pane_test.moc"
