// SPDX-License-Identifier: GPL-3.0-or-later
// The kept history on the real main window: yesterday's lines at the next
// start, with their dates; a file that does not read moved aside; keeping
// turned off and on from "Ansicht"; "Verlauf löschen"; the export's dialog.
#include "shell/window/historystore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "qt_test_main.h"
#include "shell/window/historywindow.h"
#include "window_driver.h"

using namespace tivaro;
using namespace tivaro::testing;
using tivaro::shell::HistoryStore;
using tivaro::shell::HistoryWindow;

namespace {

// Copies the code units by pointer and length, so the text needs no terminator. The cast holds
// only while the units of Text are 16 bits wide, like QChar.
QString qtext(const Text& t) { return QString(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size())); }

// The const_cast only reaches logic() through a const window; the lines are read, not changed.
QStringList historyTexts(const MainWindow& w) {
  QStringList out;
  for (const HistoryLine& l : const_cast<MainWindow&>(w).logic().history().lines()) out << qtext(l.text);
  return out;
}

// A missing file and an empty one both give an empty array, so tests that care about the
// difference ask QFile::exists.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// init() removes the folder, hence mkpath first. A failed check in here returns from this helper
// only; the calling test runs on, marked as failed.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

// A start of the program: the window, its store, the kept lines read.
struct Session {
  // Members are destroyed in reverse order, so this one must stay declared before the store. A
  // test that closes by hand keeps the same order: store first, then window.
  std::unique_ptr<MainWindow> w;
  std::unique_ptr<HistoryStore> store;  // ends first, writing with the window's logic still there
  QStringList warnings, questions;
  // Read when a question comes up, so a test can change it between two triggers. The lambdas in
  // open() hold this object's address, so a Session must stay where it was opened.
  bool answer = true;

  bool open() {
    w = openWindow();
    if (!w) return false;
    store = std::make_unique<HistoryStore>(w->logic(), w.get());
    store->warn = [this](const QString& t) { warnings << t; };
    store->ask = [this](const QString& t) {
      questions << t;
      return answer;
    };
    store->addMenuItems(w->findChild<QMenu*>("mnuview"));
    // The spy has to exist before start(), or a signal sent during start() would be missed. The
    // count is asked first because wait() only returns true for a further signal.
    QSignalSpy loaded(store.get(), &HistoryStore::keptLoaded);
    store->start();
    return loaded.count() > 0 || loaded.wait(10000);
  }
  QAction* keep() const { return w->findChild<QAction*>("mnuviewkeephistory"); }
};

// Decoded contents of the kept file: its lines' texts, or the reason it does not read.
QStringList keptTexts(const QString& path) {
  const QByteArray bytes = fileBytes(path);
  const DecodedHistory d = decodeHistory(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  // The reason comes back as a single entry in brackets, so a comparison with expected lines fails
  // and prints it. An empty list therefore means a file that reads and holds no lines.
  if (!d.problem.empty()) return {QString::fromStdString("(" + d.problem + ")")};
  QStringList out;
  for (const HistoryLine& l : d.lines) out << qtext(l.text);
  return out;
}

// 90 + 30 = 120 seconds, which is two minutes: 00:02:00 and zero in the larger units.
const QString kResult = "= 120 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:02:00";

}  // namespace

// Each test plays program starts as Session objects over one history file on disk: closing one and
// opening the next stands for a restart. Two sessions therefore share nothing but the data and
// config folders.
class HistoryStoreTest : public QObject {
  Q_OBJECT

  QString file() const { return shell::historyDataFolder() + "/history"; }

 private slots:
  // Runs before each test and each data row. The config folder goes too, because the choice to
  // keep or not outlives a session and would carry over into the next test.
  void init() {
    QDir(shell::historyDataFolder()).removeRecursively();
    QDir(shell::historyConfigFolder()).removeRecursively();
  }

  void yesterdaysLinesAtTheNextStartWithTheirDates() {
    // A copy, since the first session's logic is gone by the time the lines are compared.
    std::deque<HistoryLine> made;
    {
      Session s;
      QVERIFY(s.open());
      QVERIFY(s.keep()->isChecked());
      run(*s.w, "9 0 + 3 0 =");
      made = s.w->logic().history().lines();
    }  // closed: the last change is written
    // These tests write and delete the history, so its folder has to lie under the temporary
    // directory.
    QVERIFY(shell::historyDataFolder().startsWith(QDir::tempPath()));

    Session s;
    QVERIFY(s.open());
    QCOMPARE(historyTexts(*s.w), QStringList({"90 Sekunden", "+", "30 Sekunden", kResult}));
    const auto& kept = s.w->logic().history().lines();
    for (std::size_t k = 0; k < made.size(); ++k) {
      QCOMPARE(kept[k].seconds, made[k].seconds);
      QCOMPARE(kept[k].madeMs, made[k].madeMs);
    }
    QVERIFY2(!s.w->findChild<QAction*>("mnueditundo")->isEnabled(), "kept lines are no step to undo");
    // Index 3 counts from zero: "90", "+", "30", then the result, whose 120 lands in the input
    // field.
    QVERIFY(s.w->logic().historyPaste(3).changed);
    QCOMPARE(label(*s.w, "lblInputDecimal")->text(), QString("120"));
    QVERIFY(s.warnings.isEmpty());

    // The history window tells when a line was made.
    s.w->showHistory();
    HistoryWindow* h = s.w->historyWindow();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QListWidget* list = h->list();
    const QPoint at = list->visualItemRect(list->item(3)).center();
    // The event goes straight to the viewport, so no hovering or tooltip delay is needed. The
    // expected time is the one noted in the first session, not the time of loading.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &help);
    const QString when = QDateTime::fromMSecsSinceEpoch(made[3].madeMs).toString("dd.MM.yyyy 'um' HH:mm:ss");
    QTRY_COMPARE(QToolTip::text(), "Vom " + when + "\nDoppelklick: in das Eingabefeld");
  }

  // QTest calls this before init() of the first row, so the file written here is gone when a row
  // starts; only the bytes in `good` carry over.
  void aFileThatDoesNotReadIsMovedAside_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray good;
    {
      Session s;
      QVERIFY(s.open());
      run(*s.w, "9 0 + 3 0 =");
      s.store->flush();
      good = fileBytes(file());
    }
    QByteArray latin1 = good;
    // A lone E4 byte opens a three-byte sequence in UTF-8, and no continuation bytes follow it.
    latin1.replace("Sekunden", "Sekunden \xE4");
    QByteArray newer = good;
    newer.replace("tivaro-history 1", "tivaro-history 9");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() / 2);
    // The length is given because the literal contains zero bytes, where a plain C string would
    // end.
    QTest::newRow("binary junk") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("newer format") << newer;
    QTest::newRow("not UTF-8") << latin1;
    // The padding alone is as long as the limit, so together with `good` the file is above it.
    QTest::newRow("too large") << good + QByteArray(int(kMaxHistoryFileBytes), 'x');
  }

  void aFileThatDoesNotReadIsMovedAside() {
    QFETCH(QByteArray, bytes);
    writeBytes(file(), bytes);
    Session s;
    QVERIFY(s.open());
    QVERIFY(s.w->logic().history().lines().empty());
    const QStringList aside = QDir(shell::historyDataFolder()).entryList({"history.damaged-*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    const QString moved = shell::historyDataFolder() + "/" + aside.front();
    QVERIFY2(fileBytes(moved) == bytes, "the damaged file is kept as it was");
    QCOMPARE(s.warnings.size(), 1);
    QVERIFY2(s.warnings.front().contains(file()) && s.warnings.front().contains(moved), qPrintable(s.warnings.front()));

    // It goes on keeping, with a new file.
    run(*s.w, "5 +");
    s.store->flush();
    QCOMPARE(keptTexts(file()), QStringList({"5 Sekunden", "+"}));
    QVERIFY(fileBytes(moved) == bytes);
    QCOMPARE(s.warnings.size(), 1);
  }

  void keepingTurnedOffAfterAQuestionAndOnAgain() {
    Session s;
    QVERIFY(s.open());
    run(*s.w, "5 +");
    s.store->flush();
    QVERIFY(QFile::exists(file()));

    s.answer = false;
    // QAction flips its check mark before it reports the trigger, so an item still checked after a
    // "no" has been set back.
    s.keep()->trigger();
    QCOMPARE(s.questions.size(), 1);
    QVERIFY2(s.keep()->isChecked() && QFile::exists(file()), "answered no: nothing changes");
    s.answer = true;
    s.keep()->trigger();
    QVERIFY(!s.keep()->isChecked());
    QVERIFY2(!QFile::exists(file()), "the kept history is deleted");
    run(*s.w, "7 +");
    s.store->flush();
    QVERIFY(!QFile::exists(file()));
    s.store.reset();
    s.w.reset();

    // The choice holds at the next start; on again, the lines are kept.
    Session next;
    QVERIFY(next.open());
    QVERIFY(!next.keep()->isChecked());
    run(*next.w, "8 +");
    next.store->flush();
    QVERIFY(!QFile::exists(file()));
    next.keep()->trigger();
    QCOMPARE(next.questions.size(), 0);
    next.store->flush();
    // The "8 +" was typed while keeping was off: turning it on saves the lines the window already
    // has. The "7 +" of the closed session was never written and stays lost.
    QCOMPARE(keptTexts(file()), QStringList({"8 Sekunden", "+"}));
    QVERIFY(QFile::exists(shell::historyConfigFolder() + "/tivaro.conf"));
  }

  void aWindowClosedBeforeItsKeptLinesCameInLosesNothing() {
    {
      Session s;
      QVERIFY(s.open());
      run(*s.w, "9 0 +");
    }
    // No Session here, because its open() waits until the kept lines are in, and this test must
    // close before that is certain.
    auto w = openWindow();
    QVERIFY(w);
    {
      HistoryStore store(w->logic(), w.get());
      store.start();
      run(*w, "5 +");
    }  // at once, the reading thread perhaps not done
    w.reset();
    Session s;
    QVERIFY(s.open());
    // The older lines come first, although the new ones may have been typed before the old were
    // read.
    QCOMPARE(historyTexts(*s.w), QStringList({"90 Sekunden", "+", "5 Sekunden", "+"}));
  }

  void clearingTheHistoryClearsTheKeptOne() {
    {
      Session s;
      QVERIFY(s.open());
      run(*s.w, "5 +");
      s.store->flush();
      s.w->showHistory();
      QVERIFY(QTest::qWaitForWindowExposed(s.w->historyWindow()));
      QTest::mouseClick(s.w->historyWindow()->findChild<QPushButton*>("btnHistoryClear"), Qt::LeftButton);
    }
    QCOMPARE(keptTexts(file()), QStringList());
    Session s;
    QVERIFY(s.open());
    QVERIFY(s.w->logic().history().lines().empty());
  }

  void exportFromTheHistoryWindowByCtrlS() {
    Session s;
    QVERIFY(s.open());
    QVERIFY(s.w->findChild<QAction*>("mnuviewexport"));
    run(*s.w, "9 0 + 3 0 =");
    s.w->showHistory();
    HistoryWindow* h = s.w->historyWindow();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    const QString target = QDir::tempPath() + "/tivaro-export-test.csv";
    // A leftover from an earlier run could bring up an overwrite question or pass for this run's
    // export.
    QFile::remove(target);
    bool dialog = false;
    const ExpectedModal expected;
    h->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h));
    // Queued before the key press, because the modal dialog runs its own event loop and keyClick
    // returns only after it closes. The timer fires inside that loop.
    QTimer::singleShot(0, this, [&] {
      // The file dialog is open now, modal: name the file and save.
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      dialog = d != nullptr;
      if (!d) return;
      d->selectFile(target);
      // Invoked by name, since accept() is protected in QFileDialog.
      QMetaObject::invokeMethod(d, "accept");
    });
    QTest::keyClick(h->list(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(dialog, "Ctrl+S opens the file dialog");
    const QList<QByteArray> rows = fileBytes(target).split('\n');
    QCOMPARE(rows.size(), 6);  // the header, four lines, the end of the last
    // Row 0 is the header, so row 4 is the result line. Lines end in CR LF, and splitting at LF
    // leaves the CR.
    QVERIFY(rows[4].endsWith(kResult.toUtf8() + "\r"));
    QFile::remove(target);
  }
};

TIVARO_QTEST_MAIN(HistoryStoreTest)
#include "historystore_test.moc"
