// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculation cases both window drivers replay: the in-memory window
// (tests/calculator) and the real Qt window (tests/shell). Every case starts
// from a freshly opened window.
//
// Steps are space-separated, each a click unless it says otherwise:
//   "12,5"  clicks on the digit, comma and colon buttons, one per character
//   "Einheit" "C" "CE" ":" "<" (back) "+" "-" "=" "Tab"  clicks on those buttons
//   "×" "÷"  the menu items "Mal" and "Geteilt durch"
//   "key:F2"  a key press, by the name of the key
//   "paste:9E+307"  the clipboard gets the text, then "Einfügen" runs
//   "duration:1_Std._30_Min."  the clipboard gets the text, each "_" a blank,
//                              then "Als Dauer einfügen" runs
//   "sum:8:15/7:45"  the clipboard gets the text, each "/" a line feed, "^M" a
//                    carriage return, "^I" a tab and "_" a blank, then "Als
//                    Summe einfügen" runs
//   "Enter"  the Enter key, which presses the focused button, or "=" when none has the focus
//   "Tab*5"  any step five times
#include <span>
#include <string>
#include <string_view>

#include "calculator/controls.h"

namespace tivaro::testing {

struct CalculationCase {
  const char* steps;
  const char* decimal;   // the decimal field's text
  const char* time;      // "years|months|weeks|days|hh:mm:ss", or nullptr when not checked
  const char* unit;      // the unit code (strUniton), whose indicator alone is visible; nullptr: not checked
  const char* field;     // the input field's layout name, or nullptr
  const char* disabled;  // captions (or names) of the disabled buttons in control order, or nullptr
};

// Each warning shows once and leaves every state as it was.
struct WarningCase {
  const char* setup;
  const char* trigger;
  const char16_t* message;
};

// Texts the reading rule cannot read and values that would not be finite: the
// trigger changes nothing and says nothing.
struct NoEffectCase {
  const char* setup;
  const char* trigger;
};

std::span<const CalculationCase> calculationCases();
std::span<const WarningCase> warningCases();
std::span<const NoEffectCase> noEffectCases();

// The clipboard text of a "sum:" step, from what follows "sum:".
std::string columnText(std::string_view encoded);

// The indicator of a unit code.
Ctl indicatorOf(const char* unitCode);

// The step words that click a named button ("Einheit", "<", "=", ...), the
// same for every driver; digits, "," and ":" click their buttons one per character.
struct StepButton {
  const char* word;
  Ctl control;
};
std::span<const StepButton> stepButtons();

}  // namespace tivaro::testing
