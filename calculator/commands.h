// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every operation a user can start, by button, key or menu item, as one list;
// the tables that map controls and translated keys to it; and what running one
// did, as the step that ran it reports it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "controls.h"
#include "time/numtext.h"

namespace tivaro {

// clang-format off
enum class Command : std::uint8_t {
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Comma, Colon, Back, Clear, ClearAll,
  UnitStep, FieldStep, Plus, Minus, Multiply, Divide, Result,
  Copy, Paste, PasteDuration, PasteSum, Undo, Redo,
  History, Help, Info,
  Count
};
// clang-format on

inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Count);

constexpr Command digitCommand(int d) { return static_cast<Command>(static_cast<int>(Command::Digit0) + d); }
// The digit a command enters; nullopt for any other command.
constexpr std::optional<int> digitOf(Command c) {
  const int d = static_cast<int>(c) - static_cast<int>(Command::Digit0);
  if (d < 0 || d > 9) return std::nullopt;
  return d;
}

// What a screen reader is told unasked after a command: the result or value
// appears away from the keyboard focus (after a digit the focus is on "=").
enum class Speech : std::uint8_t {
  None,
  Start,      // the window has opened: where input goes
  Result,     // "=": the result, or "Negative Zeit"; said again when unchanged
  Factor,     // "×" or "÷": the operation, and that a factor is entered now
  UnitStep,   // the new value in the new unit
  FieldStep,  // the new input field and its value
  Put,        // a paste
  Restored,   // undo or redo
  TakeOver,   // a result taken from the history, or refused: said always
  Typed,      // a digit, comma, colon or Backspace: the field's text now
  Cleared,    // "C" and "CE": the cleared value
  Sum,        // a column's sum: how many values and the sum; said again when unchanged
};

// Why a key, a click or a paste did nothing, where a screen reader is told.
enum class Refusal : std::uint8_t {
  None,
  CommaInSeconds,     // the comma in the decimal field while its unit is seconds
  CommaInTimeFields,  // the comma in a count field or the time field
  ColonOutsideTime,   // the colon outside the time field
  FieldFull,          // the field's text is at the length limit
  NegativeLocked,     // "Negative Zeit" locks the keypad until C or CE
  PasteDoesNotFit,    // "Einfügen" of a text the input field does not take
};

Speech speechOf(Command c);

// What running a command did.
struct Outcome {
  Outcome() = default;
  Outcome(Command c, Speech s) : command(c), speech(s) {}

  Command command = Command::Count;  // Count: not a command (a history take-over)
  Speech speech = Speech::None;
  bool changed = false;               // the state differs from before
  const char16_t* warning = nullptr;  // the warning box it showed, if any
  Refusal refusal = Refusal::None;    // why it did nothing, where it says
  Text spoken;                        // what a screen reader is told now; empty: nothing
  std::size_t values = 0;             // the values a column's sum read
};

// The command of a control's click; nullopt for labels and frames.
std::optional<Command> commandOfControl(Ctl c);

// A row of the key table: key codes first..last run the command of `first`
// onwards (digits: one command per code), with the shift state exactly `shift`
// where that is set. `focusButton`: the key first puts the focus on the
// command's button, as a press of it would.
struct KeyRow {
  std::int16_t first, last;
  std::optional<std::int16_t> shift;
  Command command;
  bool focusButton;
};
std::span<const KeyRow> keyTable();

// The command a key runs once the key filter has let it through.
std::optional<Command> commandOfKey(std::int16_t keyCode, std::int16_t shift);

// The button a command is the click of; nullopt for the menu commands.
std::optional<Ctl> buttonOf(Command c);

}  // namespace tivaro
