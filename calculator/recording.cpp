// SPDX-License-Identifier: GPL-3.0-or-later
// Undo, redo and the history: what the user operations record.
#include <cmath>
#include <exception>

#include "frmMain.h"
#include "time/breakdown.h"

namespace tivaro {

Snapshot frmMain::snapshot() const {
  Snapshot s;
  captureControls(view_, s);
  s.dblSeconds = dblSeconds;
  s.dblSeconds1 = dblSeconds1;
  s.strOperator = strOperator;
  s.strUniton = strUniton;
  s.blnDisplaychange = blnDisplaychange;
  return s;
}

void frmMain::restore(const Snapshot& s) {
  restoreControls(view_, s);
  dblSeconds = s.dblSeconds;
  dblSeconds1 = s.dblSeconds1;
  strOperator = s.strOperator;
  strUniton = s.strUniton;
  blnDisplaychange = s.blnDisplaychange;
}

void frmMain::recorded() {
  if (onRecord) onRecord();
}

frmMain::Step::Step(frmMain& form, Recorded op) : form_(form), exceptions_(std::uncaught_exceptions()) {
  if (form_.stepDepth_++ == 0) {
    form_.stepBefore_ = form_.snapshot();
    form_.stepOp_ = Recorded::None;
  }
  // Nested operations (a key running "+") name what the whole step was.
  if (op != Recorded::None) form_.stepOp_ = op;
}

frmMain::Step::~Step() {
  if (--form_.stepDepth_ != 0 || std::uncaught_exceptions() > exceptions_) return;
  Snapshot after = form_.snapshot();
  if (after == form_.stepBefore_) return;
  // The history rewinds with undo: a mistake taken back leaves no line, so the
  // list always adds up to what the window shows.
  auto lines = form_.history_.add(historyLines(form_.stepOp_, form_.stepBefore_, after));
  form_.undo_.push({std::move(form_.stepBefore_), std::move(lines)});
  form_.recorded();
}

void frmMain::mnueditundo_Click() {
  // Not from inside an operation (a message box of one is open).
  if (stepDepth_ != 0) return;
  auto step = undo_.popUndo();
  if (!step) return;
  Snapshot now = snapshot();
  restore(step->state);
  if (!step->lines.empty()) history_.removeFrom(step->lines.front().id);
  undo_.pushRedo({std::move(now), std::move(step->lines)});
  recorded();
}

void frmMain::mnueditredo_Click() {
  if (stepDepth_ != 0) return;
  auto step = undo_.popRedo();
  if (!step) return;
  Snapshot now = snapshot();
  restore(step->state);
  history_.restore(step->lines);
  undo_.pushUndo({std::move(now), std::move(step->lines)});
  recorded();
}

void frmMain::historyclear_Click() {
  history_.clear();
  recorded();
}

void frmMain::historyPaste(std::size_t line) {
  const Step step(*this);
  if (line >= history_.lines().size()) return;
  const auto seconds = history_.lines()[line].seconds;
  if (!seconds) return;
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  // The value in the input field's own terms: the decimal field's unit as "="
  // shows it, a count field's unit, or the time text of a value below a day.
  Text text;
  switch (*field) {
    case Ctl::lblInputDecimal:
      if (const Unit* u = findUnit(strUniton))
        text = writeNumber(u->id == UnitId::Second ? roundHalfEven(*seconds) : fromSeconds(*seconds, *u));
      break;
    case Ctl::lblYears:
      text = writeNumber(fromSeconds(*seconds, unit(UnitId::Year)));
      break;
    case Ctl::lblMonths:
      text = writeNumber(fromSeconds(*seconds, unit(UnitId::Month)));
      break;
    case Ctl::lblWeeks:
      text = writeNumber(fromSeconds(*seconds, unit(UnitId::Week)));
      break;
    case Ctl::lblDays:
      text = writeNumber(fromSeconds(*seconds, unit(UnitId::Day)));
      break;
    case Ctl::lblHhmmss:
      if (const double whole = roundHalfEven(*seconds); whole < unit(UnitId::Day).factor)
        text = breakdownTexts(whole).hhmmss;
      break;
    default:
      break;
  }
  pasteText(text);
}

}  // namespace tivaro
