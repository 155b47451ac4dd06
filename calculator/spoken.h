// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words a screen reader is told unasked after a command, from its outcome
// and the state it left, in the history's wording.
#include "commands.h"
#include "windowstate.h"

namespace tivaro {

// Empty when there is nothing to say: no words for the command, a warning
// (which speaks for itself), or nothing changed. "=" repeats its result.
Text spokenWords(const Outcome& outcome, const WindowState& after);

// After a result line of the history was offered to the input field: what
// the field now shows and its name, or that it could not take the value.
Text takeOverWords(bool taken, const WindowState& after);

// The field's name as a screen reader calls it: its caption, and for the
// decimal field the unit its value is in ("Dezimal, Sekunden"); a field that
// takes a factor says so instead ("Jahre, Faktor").
Text spokenFieldName(Ctl field, std::optional<UnitId> unitShown, bool factor = false);

}  // namespace tivaro
