// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window with its kept history, under a stream of calculations,
// for the tests that kill it, run two at once or give it no room to write.
//
//   history_driver [--steps N] [--seed S] [--export CSV]
//
// Prints, one per line and tab-separated:
//   session <session>                                     this window's
//   kept <session> <serial> <ms> <seconds or -> <text>   each line read at start
//   ready                                                 the kept lines are in
//   written <session> <serial> <ms> <seconds or -> <text> each own line once a write with it completed
//   warning <text>                                        each warning
//   done                                                  after N steps (and the export), before quitting
// Without --steps it calculates until it is killed. A step is "<k> +", every
// third one "<k> =" and a clear.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "shell/window/historystore.h"
#include "shell/window/mainwindow.h"

using namespace tivaro;

namespace {

void print(const char* what, const HistoryLine& l) {
  char seconds[32] = "-";
  if (l.seconds) std::snprintf(seconds, sizeof seconds, "%.17g", *l.seconds);
  std::printf("%s\t%llx\t%llu\t%lld\t%s\t%s\n", what, static_cast<unsigned long long>(l.session),
              static_cast<unsigned long long>(l.serial), static_cast<long long>(l.madeMs), seconds,
              toUtf8(l.text).c_str());
}

void clickNumber(frmMain& logic, unsigned n) {
  const std::string digits = std::to_string(n);
  for (const char d : digits) logic.click(*btnLetter(d - '0'));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  long steps = -1;
  unsigned seed = 1;
  QString csv;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--steps") steps = std::stol(argv[i + 1]);
    if (arg == "--seed") seed = unsigned(std::stoul(argv[i + 1]));
    if (arg == "--export") csv = QString::fromLocal8Bit(argv[i + 1]);
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  shell::MainWindow window;
  frmMain& logic = window.logic();
  shell::HistoryStore store(logic, &window);
  store.warn = [](const QString& text) { std::printf("warning\t%s\n", text.toUtf8().constData()); };
  window.show();
  logic.Activate();
  std::printf("session\t%llx\n", static_cast<unsigned long long>(logic.history().session()));

  std::uint64_t printed = 0;  // the last own serial reported as written
  QObject::connect(&store, &shell::HistoryStore::written, [&] {
    for (const HistoryLine& l : logic.history().lines())
      if (l.session == logic.history().session() && l.serial > printed) {
        print("written", l);
        printed = l.serial;
      }
  });
  long step = 0;
  QTimer stream;
  stream.setInterval(1);
  QObject::connect(&stream, &QTimer::timeout, [&] {
    if (steps >= 0 && step >= steps) {
      stream.stop();
      store.flush();
      if (!csv.isEmpty()) {
        const QString error = shell::writeHistoryCsv(csv, logic.history().lines());
        if (!error.isEmpty()) std::printf("warning\t%s\n", error.toUtf8().constData());
      }
      std::printf("done\n");
      app.quit();
      return;
    }
    clickNumber(logic, seed * 1000 + unsigned(step % 1000));
    logic.click(step % 3 == 2 ? Ctl::btnSum : Ctl::btnOperat1);
    if (step % 3 == 2) logic.click(Ctl::btnClear);
    ++step;
  });
  QObject::connect(&store, &shell::HistoryStore::keptLoaded, [&] {
    for (const HistoryLine& l : logic.history().lines()) print("kept", l);
    std::printf("ready\n");
    stream.start();
  });
  store.start();
  return app.exec();
}
