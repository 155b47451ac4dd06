// SPDX-License-Identifier: GPL-3.0-or-later
// Every window writes in the main window's proportional face, with the
// application font the program sets, whatever face the system's sans-serif
// is; the history's result lines fit its window at the width it opens with.
// Also run under fontconfigs that see only DejaVu, and only Liberation; on a
// screen with room beside the calculator, where the history opens as wide as
// it wants.
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include "qt_test_main.h"
#include "shell/fonts/windowfont.h"
#include "shell/window/historywindow.h"
#include "window_driver.h"

using namespace tivaro::testing;

namespace {

QWidget* helpViewer() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"helpviewer" && w->isVisible()) return w;
  return nullptr;
}

// The widgets of a window that are drawn in another face than `family` or in a
// fixed-pitch one, with the face; a page of the help keeps the faces its style names.
QStringList otherFaces(QWidget* window, const QString& family) {
  QStringList out;
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  for (QWidget* w : all) {
    bool onPage = false;
    for (QWidget* p = w; p && !onPage; p = p->parentWidget()) onPage = qobject_cast<QTextBrowser*>(p) != nullptr;
    const QFontInfo face(w->font());
    if (!onPage && (face.family() != family || face.fixedPitch()))
      out << QStringLiteral("%1 (%2): %3%4")
                 .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), face.family(),
                      face.fixedPitch() ? QStringLiteral(", fixed pitch") : QString());
  }
  return out;
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<MainWindow> w;

  tivaro::shell::HistoryWindow* openHistory() {
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_H, Qt::ControlModifier);
    auto* h = w->historyWindow();
    return h && QTest::qWaitForWindowExposed(h) ? h : nullptr;
  }

 private slots:
  void initTestCase() { tivaro::shell::useWindowFontEverywhere(); }
  void init() {
    w = openWindow();
    QVERIFY(w);
  }
  void cleanup() { w.reset(); }

  void everyWindowWritesInTheMainWindowsFace() {
    const QFontInfo main(label(*w, "lblInputDecimal")->font());
    QVERIFY2(!main.fixedPitch(), qPrintable(main.family()));
    auto* history = openHistory();
    QVERIFY(history);
    QStringList faults = otherFaces(history, main.family());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_F1);
    QTRY_VERIFY(helpViewer());
    faults += otherFaces(helpViewer(), main.family());
    helpViewer()->close();
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("not in %1:\n").arg(main.family()) + faults.join('\n')));
  }

  // Long results as calculations give them: each line shows whole, without a scroll bar.
  void resultLinesFitTheHistory_data() {
    QTest::addColumn<QString>("steps");
    QTest::addRow("minutes") << "9 0 + 3 0 =";
    QTest::addRow("nine digits of seconds") << "9 9 9 9 9 9 9 9 9 + 8 8 8 8 8 8 8 8 8 =";
    QTest::addRow("years with decimals") << "Einheit*6 1 2 3 4 , 5 6 7 8 9 + 9 8 7 6 , 5 4 3 2 1 =";
    QTest::addRow("five-digit years") << "Einheit*6 9 9 9 9 9 , 9 9 + 9 9 9 9 , 9 9 =";
  }
  void resultLinesFitTheHistory() {
    QFETCH(QString, steps);
    run(*w, steps);
    auto* history = openHistory();
    QVERIFY(history);
    QListWidget* list = history->list();
    QVERIFY(list->count() > 0);
    const QString result = list->item(list->count() - 1)->text();
    QVERIFY2(result.startsWith(u"= "), qPrintable(result));
    const int needs = list->fontMetrics().horizontalAdvance(result) +
                      2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    QVERIFY2(needs <= list->viewport()->width() && !list->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("„%1“ needs %2 px, the list shows %3 px in a window %4 px wide")
                            .arg(result)
                            .arg(needs)
                            .arg(list->viewport()->width())
                            .arg(history->width())));
  }
};

TIVARO_QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
