// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include <array>

#include "keycodes.h"

namespace tivaro {
namespace {

// Lookups between controls, translated keys and commands, plus the kind of announcement a command
// gets. A click reaches its command through the button table and a key through the key table; both
// then run the same command in frmMain, which asks here for its speech kind. The tables are
// constant and searched linearly from the top, so the first matching row decides.
struct ButtonRow {
  Ctl control;
  Command command;
};

// Read in both directions, so each control and each command may appear only once. All ten digits
// must stay listed: Form_KeyDown dereferences the button of a digit key without testing it.
constexpr std::array kButtons = std::to_array<ButtonRow>({
    {Ctl::btnUnit, Command::UnitStep},      {Ctl::btnClear, Command::Clear},    {Ctl::btnClearext, Command::ClearAll},
    {Ctl::btnDoublepoint, Command::Colon},  {Ctl::btnBack, Command::Back},      {Ctl::btnLetter0, Command::Digit0},
    {Ctl::btnLetter1, Command::Digit1},     {Ctl::btnLetter2, Command::Digit2}, {Ctl::btnLetter3, Command::Digit3},
    {Ctl::btnLetter4, Command::Digit4},     {Ctl::btnLetter5, Command::Digit5}, {Ctl::btnLetter6, Command::Digit6},
    {Ctl::btnLetter7, Command::Digit7},     {Ctl::btnLetter8, Command::Digit8}, {Ctl::btnLetter9, Command::Digit9},
    {Ctl::btnOperat1, Command::Plus},       {Ctl::btnOperat2, Command::Minus},  {Ctl::btnSum, Command::Result},
    {Ctl::btnDecimalpoint, Command::Comma}, {Ctl::btnTab, Command::FieldStep},
});

// In the order the key table tests them; no code matches two rows.
constexpr std::array kKeys = std::to_array<KeyRow>({
    {vk::Numpad0, vk::Numpad9, std::nullopt, Command::Digit0, true},
    {vk::Digit0, vk::Digit9, std::nullopt, Command::Digit0, true},
    {vk::Escape, vk::Escape, std::nullopt, Command::ClearAll, false},
    {vk::F2, vk::F2, std::nullopt, Command::UnitStep, false},
    {vk::Comma, vk::Comma, std::nullopt, Command::Comma, false},
    {vk::Decimal, vk::Decimal, std::nullopt, Command::Comma, false},
    {vk::Delete, vk::Delete, std::nullopt, Command::Clear, false},
    {vk::Back, vk::Back, std::nullopt, Command::Back, false},
    {vk::Add, vk::Add, std::nullopt, Command::Plus, false},
    {vk::Subtract, vk::Subtract, std::nullopt, Command::Minus, false},
    {vk::Multiply, vk::Multiply, std::nullopt, Command::Multiply, false},
    {vk::Divide, vk::Divide, std::nullopt, Command::Divide, false},
    {vk::Separator, vk::Separator, std::nullopt, Command::Result, false},
    {vk::Tab, vk::Tab, std::nullopt, Command::FieldStep, false},
    {vk::Shift, vk::Shift, kShiftMask, Command::Colon, false},
    {vk::F1, vk::F1, std::nullopt, Command::Help, false},
});

struct SpeechRow {
  Command command;
  Speech speech;
};

// Digits have no row because speechOf answers them before it searches.
constexpr std::array kSpeech = std::to_array<SpeechRow>({
    {Command::Comma, Speech::Typed},
    {Command::Colon, Speech::Typed},
    {Command::Back, Speech::Typed},
    {Command::Clear, Speech::Cleared},
    {Command::ClearAll, Speech::Cleared},
    {Command::Result, Speech::Result},
    {Command::Multiply, Speech::Factor},
    {Command::Divide, Speech::Factor},
    {Command::UnitStep, Speech::UnitStep},
    {Command::FieldStep, Speech::FieldStep},
    {Command::Paste, Speech::Put},
    {Command::PasteDuration, Speech::Put},
    {Command::PasteSum, Speech::Sum},
    {Command::Undo, Speech::Restored},
    {Command::Redo, Speech::Restored},
});

}  // namespace

Speech speechOf(Command c) {
  if (digitOf(c)) return Speech::Typed;
  for (const SpeechRow& row : kSpeech)
    if (row.command == c) return row.speech;
  // Plus, Minus and Copy, for example, have no row and end here.
  return Speech::None;
}

std::optional<Command> commandOfControl(Ctl c) {
  for (const ButtonRow& row : kButtons)
    if (row.control == c) return row.command;
  return std::nullopt;
}

// Multiply and Divide have keys but no button row, so they give nullopt too.
std::optional<Ctl> buttonOf(Command c) {
  for (const ButtonRow& row : kButtons)
    if (row.command == c) return row.control;
  return std::nullopt;
}

// The span refers to an array of static lifetime, so callers may keep it.
std::span<const KeyRow> keyTable() { return kKeys; }

// The offset within a row's key range is added to its command, so the fourth code of a digit row
// (first + 3) gives Digit3. This relies on the digit commands being consecutive in the enum;
// one-key rows add 0. A row without a shift value matches under any shift state.
std::optional<Command> commandOfKey(std::int16_t keyCode, std::int16_t shift) {
  for (const KeyRow& row : kKeys)
    if (keyCode >= row.first && keyCode <= row.last && (!row.shift || *row.shift == shift))
      return static_cast<Command>(static_cast<int>(row.command) + (keyCode - row.first));
  return std::nullopt;
}

}  // namespace tivaro
