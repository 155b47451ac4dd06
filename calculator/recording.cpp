// SPDX-License-Identifier: GPL-3.0-or-later
// Undo, redo and the history: what the user operations record.
#include <cmath>
#include <exception>
#include <utility>

#include "frmMain.h"
#include "time/breakdown.h"
#include "time/exact.h"

namespace tivaro {

void frmMain::recorded() {
  if (onRecord) onRecord();
}

frmMain::Step::Step(frmMain& form, Recorded op) : form_(form), exceptions_(std::uncaught_exceptions()) {
  if (form_.stepDepth_++ == 0) {
    form_.stepBefore_ = form_.state_;
    form_.stepOp_ = Recorded::None;
    form_.stepChanged_ = false;
    form_.stepWarning_ = nullptr;
    form_.stepRefusal_ = Refusal::None;
    form_.stepColumn_ = {};
  }
  // Nested operations (a key running "+") name what the whole step was.
  if (op != Recorded::None) form_.stepOp_ = op;
}

frmMain::Step::~Step() {
  if (--form_.stepDepth_ != 0 || std::uncaught_exceptions() > exceptions_) return;
  form_.render();
  form_.stepChanged_ = form_.state_ != form_.stepBefore_;
  // A column's lines are worth checking even when their sum is what the field held.
  if (!form_.stepChanged_ && form_.stepColumn_.empty()) return;
  // Whatever changes the window after a result makes it a value like any other.
  if (form_.stepOp_ != Recorded::Sum) form_.state_.resultShown = false;
  // The history rewinds with undo: a mistake taken back leaves no line, so the
  // list always adds up to what the window shows.
  auto lines = form_.history_.add(historyLines(form_.stepOp_, form_.stepBefore_, form_.state_, form_.stepColumn_));
  form_.undo_.push({std::move(form_.stepBefore_), std::move(lines)});
  form_.recorded();
}

void frmMain::mnueditundo_Click() { undoStep(); }
void frmMain::mnueditredo_Click() { redoStep(); }

bool frmMain::undoStep() {
  // Not from inside an operation (a message box of one is open).
  if (stepDepth_ != 0) return false;
  auto step = undo_.popUndo();
  if (!step) return false;
  std::swap(state_, step->state);
  render();
  if (!step->lines.empty()) history_.removeFrom(step->lines.front().id);
  undo_.pushRedo(std::move(*step));
  recorded();
  return true;
}

bool frmMain::redoStep() {
  if (stepDepth_ != 0) return false;
  auto step = undo_.popRedo();
  if (!step) return false;
  std::swap(state_, step->state);
  render();
  history_.restore(step->lines);
  undo_.pushUndo(std::move(*step));
  recorded();
  return true;
}

void frmMain::historyclear_Click() {
  history_.clear();
  recorded();
}

void frmMain::historyKept(std::vector<HistoryLine> lines) {
  history_.load(std::move(lines));
  recorded();
}

Outcome frmMain::historyPaste(std::size_t line) {
  bool taken = false;
  Outcome out = asStep({Command::Count, Speech::TakeOver}, [&] { taken = pasteHistoryLine(line); });
  out.spoken = takeOverWords(taken, state_);
  return out;
}

bool frmMain::pasteHistoryLine(std::size_t line) {
  // A duration is no factor.
  if (line >= history_.lines().size() || state_.factorEntry()) return false;
  const auto seconds = history_.lines()[line].seconds;
  if (!seconds) return false;
  const Ctl field = inputField();
  // The value in the input field's own terms: the decimal field's unit as "="
  // shows it, a count field's unit, or the time text of a value below a day.
  Text text;
  if (field == Ctl::lblInputDecimal) {
    if (const Unit* u = state_.unit())
      text =
          exactDecimalText(u->id == UnitId::Second ? roundHalfEven(*seconds) : fromSeconds(*seconds, *u), *u, *seconds)
              .value_or(Text());
  } else if (const auto counted = countFieldUnit(field)) {
    const Unit& u = unit(*counted);
    text = exactDecimalText(fromSeconds(*seconds, u), u, *seconds).value_or(Text());
  } else if (const double whole = roundHalfEven(*seconds); whole < unit(UnitId::Day).factor) {
    text = breakdownTexts(whole).hhmmss;
  }
  return pasteText(text);
}

}  // namespace tivaro
