// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the benchmarks; with the window ones, inside a QApplication on the
// offscreen platform unless another one is asked for.
#include <benchmark/benchmark.h>

#ifdef TIVARO_BENCH_WINDOW
#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef TIVARO_BENCH_WINDOW
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
