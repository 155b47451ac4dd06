// SPDX-License-Identifier: GPL-3.0-or-later
#include "history.h"

#include <algorithm>

#include "frmMain.h"
#include "time/breakdown.h"
#include "unitnames.h"

namespace tivaro {
namespace {

struct CountField {
  Ctl field;
  UnitId unit;
};
constexpr CountField kCountFields[] = {{Ctl::lblYears, UnitId::Year},
                                       {Ctl::lblMonths, UnitId::Month},
                                       {Ctl::lblWeeks, UnitId::Week},
                                       {Ctl::lblDays, UnitId::Day}};

const Text& caption(const Snapshot& s, Ctl c) { return s.caption[static_cast<std::size_t>(c)]; }

Text decimalText(const Snapshot& s) {
  const Text& text = caption(s, Ctl::lblInputDecimal);
  const Unit* u = findUnit(s.strUniton);
  return u ? countWithUnit(text, u->id) : text;
}

// "= 2 Stunden  |  0 Jahre 0 Monate 0 Wochen 0 Tage 02:00:00"
Text resultText(const Snapshot& s) {
  Text out = u"= " + decimalText(s) + kResultSeparator;
  for (const CountField& f : kCountFields) out += countWithUnit(caption(s, f.field), f.unit) + u" ";
  return out + caption(s, Ctl::lblHhmmss);
}

}  // namespace

Text operandText(const Snapshot& s) {
  const auto field = s.inputField();
  if (!field || *field == Ctl::lblInputDecimal) return decimalText(s);
  // From the time fields: the counts that are not zero, then the time text,
  // which is left out when it is zero and a count says it all ("2 Wochen").
  Text out;
  for (const CountField& f : kCountFields) {
    const Text& text = caption(s, f.field);
    if (readNumber(text) == 0.0) continue;
    out += countWithUnit(text, f.unit) + u" ";
  }
  const Text& time = caption(s, Ctl::lblHhmmss);
  if (!out.empty() && timeTextSeconds(time) == 0.0) {
    out.pop_back();
    return out;
  }
  return out + time;
}

std::vector<HistoryLine> historyLines(Recorded op, const Snapshot& before, const Snapshot& after) {
  switch (op) {
    case Recorded::None:
      return {};
    case Recorded::Plus:
      return {{0, operandText(before), {}}, {0, u"+", {}}};
    case Recorded::Minus:
      return {{0, operandText(before), {}}, {0, u"-", {}}};
    case Recorded::Sum:
      if (!(after.dblSeconds1 >= 0)) return {{0, operandText(before), {}}, {0, Text(u"= ") + kNegativeTime, {}}};
      return {{0, operandText(before), {}}, {0, resultText(after), after.dblSeconds1}};
  }
  return {};
}

std::vector<HistoryLine> History::add(std::vector<HistoryLine> lines) {
  for (HistoryLine& l : lines) {
    l.id = nextId_++;
    lines_.push_back(l);
  }
  trim();
  return lines;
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
