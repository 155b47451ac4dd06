// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules and the breakdown, over the kinds of value the fields show.
#include <benchmark/benchmark.h>

#include "time/breakdown.h"
#include "time/durationtext.h"
#include "time/numtext.h"

namespace {

using namespace tivaro;

// Times number writing, number reading, the breakdown, its reverse and duration parsing on fixed
// inputs. The two tables feed the number benchmarks, and the others build their input before the
// timed loop. DoNotOptimize keeps the compiler from dropping calls whose results are not used.
const double kValues[] = {0, 90, 1.5, 100.0 / 60, 1.0 / 3, -300, 1.0 / 31536000, 38883723, 1e20};
const Text kTexts[] = {
    u"0",        u"90",  u"1,5",          u"1,66666666666667", u"0,333333333333333", u"-300", u"3,17097919837646E-08",
    u"38883723", u"5,,", u"Negative Zeit"};

void BM_WriteNumber(benchmark::State& state) {
  for (auto _ : state)
    for (double v : kValues) benchmark::DoNotOptimize(writeNumber(v));
  // Counts values, not rounds: one round over the table is 9 items.
  state.SetItemsProcessed(state.iterations() * std::ssize(kValues));
}
BENCHMARK(BM_WriteNumber);

void BM_ReadNumber(benchmark::State& state) {
  for (auto _ : state)
    for (const Text& t : kTexts) benchmark::DoNotOptimize(readNumber(t));
  state.SetItemsProcessed(state.iterations() * std::ssize(kTexts));
}
BENCHMARK(BM_ReadNumber);

void BM_Breakdown(benchmark::State& state) {
  // One year of 365 days, one month of 30, two weeks, three days and 04:05:06, together 35611506
  // seconds. BM_ComposeSeconds takes the same duration as texts.
  const double seconds = 31536000 + 2592000 + 2 * 604800 + 3 * 86400 + 4 * 3600 + 5 * 60 + 6;
  for (auto _ : state) benchmark::DoNotOptimize(breakdownTexts(seconds));
}
BENCHMARK(BM_Breakdown);

void BM_ComposeSeconds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(composeSeconds(u"1", u"1", u"2", u"3", u"04:05:06"));
}
BENCHMARK(BM_ComposeSeconds);

// The longest text the duration reading takes: a sum of 36 hour-and-minute
// parts, read to its end; and the same length refused only at its last character.
Text longDuration(char16_t last) {
  // The 4 places kept free are for "15 " and the last character. With a limit of 256, 36 parts
  // fill 252 places, "15 " makes 255 and the last character 256.
  Text t;
  while (t.size() + 7 <= kMaxDurationTextLength - 4) t += u"1h 30m ";
  t += u"15 ";
  t.resize(kMaxDurationTextLength - 1, u' ');
  t.push_back(last);
  return t;
}

void BM_ParseDuration256(benchmark::State& state) {
  const Text text = longDuration(u's');
  // Checked once before timing, so that an early refusal is not measured as a full parse.
  if (!parseDuration(text, unit(UnitId::Second))) state.SkipWithError("the text was refused");
  for (auto _ : state) benchmark::DoNotOptimize(parseDuration(text, unit(UnitId::Second)));
}
BENCHMARK(BM_ParseDuration256);

void BM_ParseDuration256Refused(benchmark::State& state) {
  const Text text = longDuration(u'x');
  if (parseDuration(text, unit(UnitId::Second))) state.SkipWithError("the text was accepted");
  for (auto _ : state) benchmark::DoNotOptimize(parseDuration(text, unit(UnitId::Second)));
}
BENCHMARK(BM_ParseDuration256Refused);

}  // namespace
