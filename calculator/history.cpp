// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>

#include "messages.h"
#include "time/breakdown.h"

namespace tivaro {

// Turns a finished operation into history lines and keeps them in a bounded queue. Operand texts
// come from the state before the operation, which may since have cleared or overwritten the
// fields, and result texts from the state after it. Ids only rise, so undo can cut the tail by id
// and redo can append the same lines again.
Text countWithUnit(TextView count, UnitId id) {
  Text out(count);
  out += u' ';
  // The text decides, not the value: "1" takes the singular, "1,0" and "01" the plural.
  out += fromUtf8(count == u"1" ? unit(id).singular : unit(id).plural);
  return out;
}

namespace {

Text decimalText(const WindowState& s) {
  const Text& text = s.text(Ctl::lblInputDecimal);
  const Unit* u = s.unit();
  return u ? countWithUnit(text, u->id) : text;
}

// "= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00"
Text resultText(const WindowState& s, TextView mark = u"=") {
  Text out = Text(mark) + u" " + decimalText(s) + kResultSeparator;
  for (const CountField& f : kCountFields) out += countWithUnit(s.text(f.field), f.unit) + u" ";
  return out + s.text(Ctl::lblHhmmss);
}

// Each value as "Als Dauer einfügen" puts it into the input field, then the
// sum in both forms; one field state is reused for every line.
std::vector<HistoryLine> columnLines(const WindowState& after, std::span<const double> column) {
  const Unit* u = after.unit();
  if (!u) return {};
  std::vector<HistoryLine> lines;
  lines.reserve(column.size() + 1);
  WindowState s = after;
  double total = 0;
  for (double seconds : column) {
    putDuration(s, seconds, *u);
    lines.push_back({0, operandText(s), {}});
    total += seconds;
  }
  // The sum in both forms, whichever the input field: the decimal field in its
  // unit, then the time fields as the breakdown.
  s.input = Ctl::lblInputDecimal;
  putDuration(s, total, *u);
  s.input = Ctl::lblYears;
  putDuration(s, total, *u);
  lines.push_back({0, resultText(s, u"Summe"), total});
  return lines;
}

}  // namespace

Text operandText(const WindowState& s) {
  if (s.factorEntry()) return s.inputText();
  if (s.inputField() == Ctl::lblInputDecimal) return decimalText(s);
  // From the time fields: the counts that are not zero, then the time text,
  // which is left out when it is zero and a count says it all ("2 Wochen").
  Text out;
  for (const CountField& f : kCountFields) {
    const Text& text = s.text(f.field);
    if (readNumber(text) == 0.0) continue;
    out += countWithUnit(text, f.unit) + u" ";
  }
  const Text& time = s.text(Ctl::lblHhmmss);
  if (!out.empty() && timeTextSeconds(time) == 0.0) {
    out.pop_back();
    return out;
  }
  return out + time;
}

namespace {

HistoryLine line(Text text, std::optional<double> seconds = std::nullopt) {
  HistoryLine l;
  l.text = std::move(text);
  l.seconds = seconds;
  return l;
}

// What was entered before the operation: a duration, or "× 7" when it was the
// factor of a pending "×" or "÷".
HistoryLine enteredLine(const WindowState& before) {
  if (!before.factorEntry()) return line(operandText(before));
  return line(Text(before.scale == Scale::Divide ? u"÷ " : u"× ") + operandText(before));
}

}  // namespace

std::vector<HistoryLine> historyLines(Recorded op, const WindowState& before, const WindowState& after,
                                      std::span<const double> column) {
  switch (op) {
    case Recorded::None:
      return {};
    case Recorded::Column:
      return columnLines(after, column);
    case Recorded::Plus:
      return {enteredLine(before), line(u"+")};
    case Recorded::Minus:
      return {enteredLine(before), line(u"-")};
    case Recorded::Times:
    case Recorded::Divide:
      // The operator is written with its factor, on the line the next step writes.
      return {enteredLine(before)};
    case Recorded::Sum:
      if (!(after.dblSeconds1 >= 0)) return {enteredLine(before), line(Text(u"= ") + kNegativeTime)};
      return {enteredLine(before), line(resultText(after), after.dblSeconds1)};
    case Recorded::ClearAll:
      // Operands with an operation pending, and no result closing them:
      // without this line they would read as part of the next calculation's sum.
      if ((before.pending == Operator::None && before.scale == Scale::None) || before.showsNegative()) return {};
      return {line(kAbandonedLine)};
  }
  return {};
}

namespace {

// Random once a process, so two windows' sessions differ; counted within it.
std::uint64_t newSession() {
  static const std::uint64_t base = std::random_device()() | (std::uint64_t(std::random_device()()) << 32U);
  static std::atomic<std::uint64_t> count{0};
  return base + count++;
}

}  // namespace

History::History() : session_(newSession()) {}

std::vector<HistoryLine> History::add(std::vector<HistoryLine> lines) {
  using namespace std::chrono;
  // Never earlier than the line before: a clock set back keeps the order.
  lastMadeMs_ = std::max(lastMadeMs_, duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  for (HistoryLine& l : lines) {
    l.id = nextId_++;
    l.madeMs = lastMadeMs_;
    l.session = session_;
    l.serial = l.id;
    lines_.push_back(l);
  }
  trim();
  return lines;
}

void History::load(std::vector<HistoryLine> kept) {
  const std::uint64_t below = lines_.empty() ? nextId_ : lines_.front().id;
  // As many of the newest as there are ids left below this session's lines.
  const std::size_t n = std::min<std::size_t>(kept.size(), std::size_t(below - 1));
  std::uint64_t id = below - n;
  std::deque<HistoryLine> front;
  for (auto it = kept.end() - std::ptrdiff_t(n); it != kept.end(); ++it) {
    lastMadeMs_ = std::max(lastMadeMs_, it->madeMs);
    front.push_back(std::move(*it));
    front.back().id = id++;
  }
  lines_.insert(lines_.begin(), front.begin(), front.end());
  trim();
}

void History::restore(const std::vector<HistoryLine>& lines) {
  for (const HistoryLine& l : lines) lines_.push_back(l);
  trim();
}

void History::removeFrom(std::uint64_t id) {
  while (!lines_.empty() && lines_.back().id >= id) lines_.pop_back();
}

void History::trim() {
  while (lines_.size() > kMaxLines) lines_.pop_front();
}

}  // namespace tivaro
