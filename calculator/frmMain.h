// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's state and every operation on it. The shell calls these
// handlers for clicks, menu items and translated key presses.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "caculate.h"
#include "help.h"
#include "history.h"
#include "keycodes.h"
#include "messages.h"
#include "time/units.h"
#include "undo.h"
#include "view.h"
#include "windowstate.h"

namespace tivaro {

class frmMain {
 public:
  explicit frmMain(View& view) : view_(view) {}

  // Window events.
  void Activate();  // the first activation only; later ones change nothing
  void Unload();
  void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);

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
  void mnueditcopy_Click();
  void mnueditpaste_Click();
  void mnueditpasteduration_Click();  // the clipboard read as one duration, however written
  void mnuhelphelp_Click();
  void mnuinfo_Click();

  // Routes a click by control; the shell uses this for every button.
  void click(Ctl c);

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
  // Puts the value of a result line into the input field, checked as a paste is.
  // True when the input field took the value.
  bool historyPaste(std::size_t line);
  // Lines kept from earlier sessions, put before this one's; no undo step.
  void historyKept(std::vector<HistoryLine> lines);

  // Called after every change of the undo stacks or the history: after each
  // operation that changed the state, undo and redo, once the view shows it.
  std::function<void()> onRecord;

  // The whole state: the variables and what every control shows. The shell,
  // the history and screen readers read it here; only the handlers change it.
  const WindowState& state() const { return state_; }

  bool hasCaculate() const { return caculate1 != nullptr; }
  bool hasHelp() const { return help1 != nullptr; }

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
  // True for seconds the window holds to the second; otherwise warns.
  bool exact(double seconds);
  std::optional<Operand> readOperand();
  std::optional<double> applyPending(double operand);
  std::optional<double> decimalFieldSeconds(const Unit& u);
  double switchUnit(UnitId id, double seconds);
  void pressFlash(Ctl button, auto&& edit);
  void moveFocusToSum();
  // True when the text went into the input field.
  bool pasteText(TextView clip);

  // Marks a user operation. The outermost one records: after it, an undo
  // step and the history lines, if the state differs from before.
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

 public:
  // The window's variables as read-only views of the state, declared after it
  // (strOperator is state().strOperator()).
  const double& dblSeconds = state_.dblSeconds;
  const double& dblSeconds1 = state_.dblSeconds1;
  const Bool16& blnDisplaychange = state_.blnDisplaychange;
  const Text& strUniton = state_.strUniton;
};

}  // namespace tivaro
