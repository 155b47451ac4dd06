// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo and redo stacks: each step holds the whole state to go back (or
// forward) to and the history lines the step wrote.
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "history.h"
#include "windowstate.h"

namespace tivaro {

struct UndoStep {
  WindowState state;
  std::vector<HistoryLine> lines;
};

class UndoStack {
 public:
  // Far more steps than anyone undoes; the oldest are forgotten first. Each
  // step holds a copy of the window state (a few hundred bytes), so the depth
  // also bounds what a long session costs.
  static constexpr std::size_t kDepth = 500;

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  // A new operation: it can be undone, and what was undone before cannot be redone.
  void push(UndoStep step) {
    pushUndo(std::move(step));
    redo_.clear();
  }
  std::optional<UndoStep> popUndo() { return pop(undo_); }
  std::optional<UndoStep> popRedo() { return pop(redo_); }
  void pushUndo(UndoStep step) {
    undo_.push_back(std::move(step));
    if (undo_.size() > kDepth) undo_.pop_front();
  }
  void pushRedo(UndoStep step) { redo_.push_back(std::move(step)); }

 private:
  static std::optional<UndoStep> pop(std::deque<UndoStep>& d) {
    if (d.empty()) return std::nullopt;
    UndoStep s = std::move(d.back());
    d.pop_back();
    return s;
  }

  std::deque<UndoStep> undo_, redo_;
};

}  // namespace tivaro
