// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told beyond Qt's defaults: the value fields as
// read-only texts that say which of them takes the input, the warning box as
// an alert, and the outcome of the operations whose result appears away from
// the keyboard focus. Qt still creates each object only when a client asks
// for it.
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "calculator/windowstate.h"

class QWidget;

namespace tivaro::shell {

// Registers the interfaces with Qt; cheap, and safe to call more than once.
void installAccessibility();

// The operations whose outcome is spoken unasked: the focus stays on a button
// (after a digit on "="), so a screen reader hears of the values that change
// elsewhere only when told.
enum class Outcome {
  Start,      // the window has opened
  Result,     // "=": the result, or "Negative Zeit"
  UnitStep,   // the new value in the new unit
  FieldStep,  // the new input field and its value
  Put,        // a paste or a result taken from the history
  Restored,   // undo or redo
};

// The operations of a click or of a key (after the key filter) that have one.
std::optional<Outcome> outcomeOfClick(Ctl c);
std::optional<Outcome> outcomeOfKey(std::int16_t keyCode);

// Decides what a screen reader is told after an operation: the words for
// its outcome, read from the state it left; empty when there is nothing to
// say. "=" repeats its result; the other operations speak only when they
// changed the state.
QString spokenOutcome(Outcome outcome, const WindowState& before, const WindowState& after);

// Has a screen reader say `text` now without moving the keyboard focus, as
// coming from the control that holds the focus in `window`.
void announce(QWidget& window, const QString& text);

// Lives for one operation and notes whether it opened a message box: a
// warning speaks for itself, and the state it leaves is the old one.
class WarningWatch final : public QObject {
 public:
  WarningWatch();
  ~WarningWatch() override;
  WarningWatch(const WarningWatch&) = delete;
  WarningWatch& operator=(const WarningWatch&) = delete;

  bool warned() const { return warned_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool warned_ = false;
};

}  // namespace tivaro::shell
