// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer's navigation pane on screens of several sizes and scale
// factors: its three tabs and every entry of the contents and the index show
// whole, beside a page that keeps room to read: no line of a page breaks inside
// a word, a paragraph's widest word fits, a table shows whole or scrolls. Each
// screen runs in a process of its own, as the screen and the scale factor are
// fixed at start.
#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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

// What does not read on the page shown: a line that starts inside a word (the
// word around it, with "|" at the break), a word wider than its paragraph's
// lines, content wider than the page that cannot be scrolled to (a table,
// preformatted text).
QStringList unreadable(QTextBrowser* page) {
  QStringList out;
  QTextDocument* doc = page->document();
  const QTextFrameFormat body = doc->rootFrame()->frameFormat();
  const qreal right = doc->textWidth() - body.rightMargin() - body.padding() - body.border();  // where text must end
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    const QTextLayout* layout = b.layout();
    // Lines that may not wrap (a table's, preformatted text) may scroll instead.
    const bool mayScroll =
        qobject_cast<QTextTable*>(QTextCursor(b).currentFrame()) != nullptr || b.blockFormat().nonBreakableLines();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int at = line.textStart();
      if (i > 0 && at > 0 && at < text.size() && text[at - 1].isLetterOrNumber() && text[at].isLetterOrNumber()) {
        const int from = int(text.lastIndexOf(QLatin1Char(' '), at - 1)) + 1;
        const int to = int(text.indexOf(QLatin1Char(' '), at));
        out << QStringLiteral("broken word „%1|%2“")
                   .arg(text.mid(from, at - from), text.mid(at, to < 0 ? -1 : to - at));
      }
      const qreal end = layout->position().x() + line.x() + line.naturalTextWidth();
      const QString words = text.mid(at, line.textLength()).trimmed();
      if (!mayScroll && !words.isEmpty() && end > right + 1)
        out << QStringLiteral("word beyond the page's right edge (ends at %1 px, edge at %2 px): „%3“")
                   .arg(qRound(end))
                   .arg(qRound(right))
                   .arg(words);
    }
  }
  // A long page is laid out in pieces, and the scroll bar follows: wait for it.
  QScrollBar* bar = page->horizontalScrollBar();
  auto scrollsFar = [&] {
    const qreal wide = doc->documentLayout()->documentSize().width();
    return wide <= page->viewport()->width() + 1 || bar->maximum() + page->viewport()->width() + 1 >= wide;
  };
  const bool scrolls = QTest::qWaitFor(scrollsFar, 2000);
  const qreal wide = doc->documentLayout()->documentSize().width();
  if (!scrolls)
    out << QStringLiteral("page content %1 px wide, %2 px shown, scrolling only %3 px further")
               .arg(qRound(wide))
               .arg(page->viewport()->width())
               .arg(bar->maximum());
  return out;
}

}  // namespace

class PaneTest : public QObject {
  Q_OBJECT
  // The calculator, 436x560, and as large as its frame on a desktop makes it
  // (the offscreen platform draws none): on 1280x1024 then no side has room.
  QWidget caller;

 private slots:
  // On the screen this process has: the calculator in the middle, where the
  // viewer finds the least room beside it.
  void paneShowsItsTabsAndEntriesWhole() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize calculator(446, 590);
    caller.setGeometry(QRect(area.center() - QPoint(calculator.width() / 2, calculator.height() / 2), calculator));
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

  // Every page of the contents, on the same screen, reads at the size the viewer opened with.
  void everyPageReads() {
    QVERIFY(viewer());
    auto* tree = control<QTreeWidget>("contents");
    auto* page = control<QTextBrowser>("page");
    QStringList faults;
    int pages = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const QUrl before = page->source();
      tree->setCurrentItem(*it);
      QApplication::processEvents();
      if (page->source() == before) continue;
      ++pages;
      for (const QString& fault : unreadable(page)) faults << (*it)->text(0) + ": " + fault;
    }
    QVERIFY(pages > 1);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("viewer %1x%2, page %3 px:\n")
                                              .arg(viewer()->width())
                                              .arg(viewer()->height())
                                              .arg(page->viewport()->width()) +
                                          faults.join(QLatin1Char('\n'))));
  }

  void paneOnEveryScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("scale");
    QTest::addRow("1280x800") << QSize(1280, 800) << QByteArray("1");
    QTest::addRow("1280x800 at scale 2") << QSize(1280, 800) << QByteArray("2");
    QTest::addRow("1024x768") << QSize(1024, 768) << QByteArray("1");
    QTest::addRow("1280x1024") << QSize(1280, 1024) << QByteArray("1");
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
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("paneShowsItsTabsAndEntriesWhole"), QStringLiteral("everyPageReads")});
    QVERIFY(run.waitForFinished(60000));
    const QByteArray out = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, out.constData());
  }
};

TIVARO_QTEST_MAIN(PaneTest)
#include "pane_test.moc"
