// SPDX-License-Identifier: GPL-3.0-or-later
// What the user feels, through the real main window on the offscreen
// platform: keys and clicks go in as Qt events, the figures include the
// widgets' updates and, where named "painted", the repaint that follows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string>

#include "shell/window/historystore.h"
#include "shell/window/historywindow.h"
#include "shell/window/mainwindow.h"

#ifdef TIVARO_BENCH_FLOOR
#include <QMainWindow>

#include "floor_window.h"
#endif

using tivaro::Ctl;
using tivaro::shell::MainWindow;

namespace {

// X keycodes (evdev + 8) of the keys used here, as a real keyboard sends them.
constexpr quint32 kScan5 = 14, kScanBackspace = 22, kScanTab = 23, kScanF2 = 68;

struct Window {
  MainWindow w;
  Window() {
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
  }
  QAbstractButton* button(const char* name) { return w.findChild<QAbstractButton*>(QLatin1String(name)); }
  QLabel* label(const char* name) { return w.findChild<QLabel*>(QLatin1String(name)); }
  QAction* action(const char* name) { return w.findChild<QAction*>(QLatin1String(name)); }
  void click(const char* name) { button(name)->click(); }
  // A key press delivered where the toolkit would deliver it: the focus widget.
  void key(int qtKey, quint32 scan, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scan, 0, 0, text);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QApplication::sendEvent(target, &press);
  }
  void clear() { click("btnClearext"); }
};

void paint() { QCoreApplication::processEvents(); }

// Counts the widgets painted, to show what an operation makes Qt redraw.
class PaintCounter : public QObject {
 public:
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && counting) {
      ++paints;
      if (trace) std::fprintf(stderr, "paint %s\n", qPrintable(o->objectName()));
    }
    return false;
  }
  bool counting = false, trace = qEnvironmentVariableIsSet("TIVARO_BENCH_TRACE_PAINT");
  long paints = 0;
};

// One keypad calculation: "Einheit" (minutes, so "," is enabled), 1 , 5, F2,
// Tab six times round the fields, + 3 0 =, repainted; then "CE" for the next
// round, which the figure includes.
void BM_KeypadCalculation(benchmark::State& state) {
  Window win;
  for (auto _ : state) {
    win.click("btnUnit");
    win.click("btnLetter(1)");
    win.click("btnDecimalpoint");
    win.click("btnLetter(5)");
    win.key(Qt::Key_F2, kScanF2);
    for (int i = 0; i < 6; ++i) win.key(Qt::Key_Tab, kScanTab);
    win.click("btnOperat(1)");
    win.click("btnLetter(3)");
    win.click("btnLetter(0)");
    win.click("btnSum");
    paint();
    win.clear();
  }
  if (win.label("lblInputDecimal")->text() != QLatin1String("0")) state.SkipWithError("calculation did not run");
}
BENCHMARK(BM_KeypadCalculation);

// One key, digit 5, from arrival to the field's new text. The field goes back
// to "0" outside the timed part.
void keyDigit(benchmark::State& state, bool painted) {
  Window win;
  QLabel* field = win.label("lblInputDecimal");
  PaintCounter counter;
  for (auto _ : state) {
    counter.counting = true;
    win.key(Qt::Key_5, kScan5, QStringLiteral("5"));
    if (painted) paint();
    counter.counting = false;
    state.PauseTiming();
    if (field->text() != QLatin1String("5")) state.SkipWithError("key 5 did not reach the field");
    win.key(Qt::Key_Backspace, kScanBackspace);
    paint();
    state.ResumeTiming();
  }
  state.counters["widgets_painted"] = benchmark::Counter(double(counter.paints), benchmark::Counter::kAvgIterations);
}
void BM_KeyToField(benchmark::State& state) { keyDigit(state, false); }
void BM_KeyToFieldPainted(benchmark::State& state) { keyDigit(state, true); }
BENCHMARK(BM_KeyToField);
BENCHMARK(BM_KeyToFieldPainted);

// The unit step on 90 seconds, round the seven units and back, repainted.
void BM_UnitStep(benchmark::State& state) {
  Window win;
  win.click("btnLetter(9)");
  win.click("btnLetter(0)");
  for (auto _ : state) {
    win.click("btnUnit");
    paint();
  }
}
BENCHMARK(BM_UnitStep);

// "Einfügen" of a number into the decimal field, repainted. The clipboard
// alternates between two texts outside the timed part, so every paste changes
// the field.
void BM_Paste(benchmark::State& state) {
  Window win;
  QAction* paste = win.action("mnueditpaste");
  const QString texts[] = {QStringLiteral("5400"), QStringLiteral("90")};
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QApplication::clipboard()->setText(texts[n ^= 1]);
    state.ResumeTiming();
    paste->trigger();
    paint();
  }
  if (win.label("lblInputDecimal")->text() != texts[n]) state.SkipWithError("paste did not run");
}
BENCHMARK(BM_Paste);

// "=" of "1 + 2", repainted, with the history window open (or opened once and
// closed again) and the given number of lines in the history before "1 +":
// none, about a hundred (the list has its scroll bar) or the cap. Each "="
// writes two lines; at the cap two old ones go. The sum's first part is typed
// outside the timed part, and there the history is brought back to its size.
void BM_SumWithHistory(benchmark::State& state) {
  const auto lines = std::size_t(state.range(0));
  const bool open = state.range(1) != 0;
  Window win;
  tivaro::frmMain& logic = win.w.logic();
  const auto fill = [&] {
    while (logic.history().lines().size() < lines) {
      logic.click(Ctl::btnLetter1);
      logic.click(Ctl::btnOperat1);
    }
    logic.click(Ctl::btnClearext);
  };
  fill();
  win.w.showHistory();
  paint();
  if (!open) win.w.historyWindow()->close();
  paint();
  for (auto _ : state) {
    state.PauseTiming();
    if (lines < tivaro::History::kMaxLines && logic.history().lines().size() >= std::max<std::size_t>(2 * lines, 2)) {
      logic.historyclear_Click();
      fill();
    }
    win.click("btnClearext");  // each sum from scratch: "1" after "=" would extend the result
    win.click("btnLetter(1)");
    win.click("btnOperat(1)");
    win.click("btnLetter(2)");
    paint();
    state.ResumeTiming();
    win.click("btnSum");
    paint();
  }
  const auto now = logic.history().lines().size();
  if (open && std::size_t(win.w.historyWindow()->list()->count()) != now) state.SkipWithError("list not up to date");
  if (lines == tivaro::History::kMaxLines && now != lines) state.SkipWithError("history not at its cap");
  state.SetLabel(std::to_string(lines) + (open ? " lines, window open" : " lines, window closed"));
}
BENCHMARK(BM_SumWithHistory)
    ->ArgNames({"lines", "open"})
    ->Args({0, 1})
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond);

// "Als Summe einfügen" by its key, Ctrl+Alt+V, from the key to the painted
// sum, for a column of the given number of lines in mixed notations, with the
// history window closed or open. Outside the timed part the sum is undone,
// so every paste changes the field. "bytes_kept": what the heap holds more
// after the first paste than before it (the history's block and the undo
// step's copy of it).
void BM_PasteSum(benchmark::State& state) {
  const auto lines = std::size_t(state.range(0));
  const bool open = state.range(1) != 0;
  const QString notations[] = {QStringLiteral("8:15"), QStringLiteral("7:45:30"), QStringLiteral("1h 30m"),
                               QStringLiteral("PT45M"), QStringLiteral("0,5 Std.")};
  QString column;
  for (std::size_t k = 0; k < lines; ++k) column += notations[k % std::size(notations)] + QStringLiteral("\r\n");
  Window win;
  tivaro::frmMain& logic = win.w.logic();
  if (open) {
    win.w.showHistory();  // beside the main window, which gets the keys again
    paint();
    win.w.activateWindow();
  }
  paint();
  QApplication::clipboard()->setText(column);
  const auto press = [&] {
    QWidget* target = win.w.focusWidget() ? win.w.focusWidget() : &win.w;
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    paint();
  };
  const std::size_t heapBefore = mallinfo2().uordblks;
  press();
  const std::size_t heapAfter = mallinfo2().uordblks;
  const QString sum = win.label("lblInputDecimal")->text();
  for (auto _ : state) {
    state.PauseTiming();
    logic.run(tivaro::Command::Undo);
    paint();
    state.ResumeTiming();
    press();
  }
  if (win.label("lblInputDecimal")->text() != sum || sum == QLatin1String("0") ||
      logic.history().lines().size() != std::min(lines + 1, tivaro::History::kMaxLines))
    state.SkipWithError("the column was not summed");
  state.counters["bytes_kept"] = double(heapAfter) - double(heapBefore);
  state.SetLabel(std::to_string(lines) + (open ? " lines, window open" : " lines, window closed"));
}
BENCHMARK(BM_PasteSum)
    ->ArgNames({"lines", "open"})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// The history window opened for the first time with a full kept history (the
// cap, as "1 +" and "=" write it, read from the file at start), until painted.
void BM_HistoryWindowOpenKept(benchmark::State& state) {
  std::vector<tivaro::HistoryLine> kept(tivaro::History::kMaxLines);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    tivaro::HistoryLine& l = kept[k];
    l.session = 1;
    l.serial = k + 1;
    l.madeMs = std::int64_t(1798000000000 + 1000 * k);
    l.text = k % 2 ? u"+" : u"1 Sekunde";
    if (k % 10 == 9) {
      l.text = u"= 5 Sekunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 00:00:05";
      l.seconds = 5;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto win = std::make_unique<Window>();
    win->w.logic().historyKept(kept);
    paint();
    state.ResumeTiming();
    win->w.showHistory();
    paint();
    state.PauseTiming();
    if (win->w.historyWindow()->list()->count() != int(kept.size())) state.SkipWithError("not every line listed");
    win.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryWindowOpenKept)->Unit(benchmark::kMillisecond);

// One write of the kept history at its cap after "1 +": the file read, merged
// with the window's lines and written anew, in the window's thread (the keys
// wait that long). The folder is a temporary one.
void BM_KeptHistoryWrite(benchmark::State& state) {
  const QTemporaryDir home;
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  Window win;
  tivaro::frmMain& logic = win.w.logic();
  tivaro::shell::HistoryStore store(logic, &win.w);
  store.start();
  QCoreApplication::processEvents();
  while (logic.history().lines().size() < tivaro::History::kMaxLines) {
    logic.click(Ctl::btnLetter1);
    logic.click(Ctl::btnOperat1);
  }
  store.flush();
  for (auto _ : state) {
    state.PauseTiming();
    logic.click(Ctl::btnLetter1);
    logic.click(Ctl::btnOperat1);
    state.ResumeTiming();
    store.flush();
  }
  if (!QFile::exists(store.filePath())) state.SkipWithError("nothing written");
}
BENCHMARK(BM_KeptHistoryWrite)->Unit(benchmark::kMillisecond);

// The window built, shown and painted once, in process: the part of start-up
// that is Tivaro's own code and its widgets.
void BM_WindowStart(benchmark::State& state) {
  for (auto _ : state) {
    Window win;
    paint();
  }
}
BENCHMARK(BM_WindowStart)->Unit(benchmark::kMillisecond);

#ifdef TIVARO_BENCH_FLOOR
// The same for the floor window: the least a window of this kind costs.
void BM_FloorWindowStart(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow w;
    buildFloorWindow(w);
    w.show();
    paint();
  }
}
BENCHMARK(BM_FloorWindowStart)->Unit(benchmark::kMillisecond);

// A field's new text repainted in the floor window: the least an updated
// field can cost, against BM_KeyToFieldPainted.
void BM_FloorFieldPainted(benchmark::State& state) {
  QMainWindow w;
  buildFloorWindow(w);
  w.show();
  paint();
  QLabel* field = nullptr;
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->text() == QLatin1String("0") && l->width() > 300) field = l;  // the decimal field
  const QString texts[] = {QStringLiteral("5"), QStringLiteral("0")};
  int n = 0;
  for (auto _ : state) {
    field->setText(texts[n ^= 1]);
    paint();
  }
}
BENCHMARK(BM_FloorFieldPainted);
#endif

}  // namespace
