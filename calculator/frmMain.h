// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's state and every operation on it. Clicks, menu items and
// translated key presses reach it as commands (commands.h) through run(),
// click() and Form_KeyDown(), which say what the command did.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "caculate.h"
#include "commands.h"
#include "help.h"
#include "history.h"
#include "keycodes.h"
#include "messages.h"
#include "spoken.h"
#include "time/units.h"
#include "undo.h"
#include "view.h"
#include "windowstate.h"

namespace tivaro {

class frmMain {
 public:
  frmMain(View& view, Services& services) : view_(view), services_(services) {}

  // Window events.
  void Activate();  // the first activation only; later ones change nothing
  void Unload();
  // The key filter, then the key table: the command of the key, if the filter
  // let it through and the table has one.
  std::optional<Outcome> Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);

  // Runs one command through its handler as one step.
  Outcome run(Command c);
  // The command of a control's click; none for labels and frames.
  std::optional<Outcome> click(Ctl c);
  // Where input goes, as the window opens.
  Outcome startOutcome() const {
    Outcome out{Command::Count, Speech::Start};
    out.spoken = spokenWords(out, state_);
    return out;
  }

  // Clicks.
  void btnClearext_Click();
  void btnLetter_Click(std::int16_t Index);
  void btnDecimalpoint_Click();
  void btnDoublepoint_Click();
  void btnBack_Click();
  void btnClear_Click();
  void btnUnit_Click();
  void btnTab_Click();
  void btnOperat_Click(std::int16_t Index);
  void btnSum_Click();
  // "×" and "÷": the duration so far times or divided by the factor typed next.
  void btnScale_Click(Scale next);
  void mnueditcopy_Click();
  void mnueditpaste_Click();
  void mnueditpasteduration_Click();  // the clipboard read as one duration, however written
  void mnueditpastesum_Click();       // the clipboard read as a column of durations, their sum put in
  void mnuhelphelp_Click();
  void mnuinfo_Click();

  // Undo and redo of whole operations. Every operation above that changes
  // anything is one step; one that changes nothing (a warning, a refused
  // paste) is none.
  void mnueditundo_Click();
  void mnueditredo_Click();
  bool canUndo() const { return undo_.canUndo(); }
  bool canRedo() const { return undo_.canRedo(); }

  // The history of the calculations.
  const History& history() const { return history_; }
  void historyclear_Click();
  // Puts the value of a result line into the input field, checked as a paste
  // is; its outcome changed the state when the input field took the value.
  Outcome historyPaste(std::size_t line);
  // Lines kept from earlier sessions, put before this one's; no undo step.
  void historyKept(std::vector<HistoryLine> lines);

  // Called after every change of the undo stacks or the history: after each
  // operation that changed the state, undo and redo, once the view shows it.
  std::function<void()> onRecord;

  // The whole state: the variables and what every control shows. The shell,
  // the history and screen readers read it here; only the handlers change it.
  const WindowState& state() const { return state_; }

  // Tests look at the objects made on first use.
  friend struct FormProbe;

 private:
  struct Operand {
    double seconds;
    Ctl field;            // the input field it was read from
    bool fromTimeFields;  // read from the five time fields, not the decimal field
  };

  caculate& calc();
  help& helper();
  // The input field, as controlControl finds it.
  Ctl inputField();
  // Brings the view up to the state; the logic calls it before anything that
  // lets the user see the window (a message box, another window, the focus).
  void render() { tivaro::render(view_, shown_, state_); }
  void warn(const char16_t* text);
  // Notes why the command does nothing, for a screen reader.
  void refuse(Refusal why) { stepRefusal_ = why; }
  void dispatch(Command c);
  static bool lockedByNegative(Command c);
  // The outcome of a key the key filter swallowed: why, where a screen reader is told.
  std::optional<Outcome> swallowed(std::int16_t keyCode, std::int16_t shift);
  bool undoStep();
  bool redoStep();
  bool pasteHistoryLine(std::size_t line);
  // Runs `body` as one step and fills in what it did and the words for it.
  // Run from inside another command (a message box's event loop), the step
  // is that command's: what it did is known only when the outer one ends.
  template <class Body>
  Outcome asStep(Outcome out, Body&& body) {
    const bool outermost = stepDepth_ == 0;
    {
      const Step step(*this);
      body();
    }
    if (outermost) {
      out.changed = stepChanged_;
      out.warning = stepWarning_;
      out.refusal = stepRefusal_;
      out.values = stepColumn_.size();
      out.spoken = spokenWords(out, state_);
    }
    return out;
  }
  // True for seconds the window holds to the second; otherwise warns.
  bool exact(double seconds);
  std::optional<Operand> readOperand();
  std::optional<double> applyPending(double operand);
  // The duration so far with the input field's factor applied, not rounded;
  // warns of a text that is no number, a division by 0 and a result too large.
  std::optional<double> scaledTerm();
  std::optional<double> decimalFieldSeconds(const Unit& u);
  double switchUnit(UnitId id, double seconds);
  void pressFlash(Ctl button, auto&& edit);
  void moveFocusToSum();
  void startNewValue();
  // True when the text went into the input field; a value too large warns.
  bool pasteText(TextView clip);

  // Marks a user operation. The outermost one records: after it, an undo
  // step and the history lines, if the state differs from before; and it
  // notes for the outcome whether it did and which warning it gave.
  class Step {
   public:
    explicit Step(frmMain& form, Recorded op = Recorded::None);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    frmMain& form_;
    int exceptions_;
  };
  void recorded();

  View& view_;
  Services& services_;
  WindowState state_;
  WindowState shown_;  // what the view shows: the state as last rendered
  std::unique_ptr<caculate> caculate1;
  std::unique_ptr<help> help1;
  bool activated_ = false;

  UndoStack undo_;
  History history_;
  int stepDepth_ = 0;
  WindowState stepBefore_;
  Recorded stepOp_ = Recorded::None;
  bool stepChanged_ = false;
  const char16_t* stepWarning_ = nullptr;
  Refusal stepRefusal_ = Refusal::None;
  bool negativeTold_ = false;       // the keypad's lock by "Negative Zeit" was explained
  std::vector<double> stepColumn_;  // the values a column's sum read, for its history lines and words
  Text columnWarning_;              // the warning that names a line, while the outcome points to it

 public:
  // The window's variables as read-only views of the state, declared after it
  // (strOperator is state().strOperator()).
  const double& dblSeconds = state_.dblSeconds;
  const double& dblSeconds1 = state_.dblSeconds1;
  const Bool16& blnDisplaychange = state_.blnDisplaychange;
  const Text& strUniton = state_.strUniton;
};

}  // namespace tivaro
