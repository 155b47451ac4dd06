// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words a screen reader is told unasked after a command, from its outcome
// and the state it left, in the history's wording.
#include "commands.h"
#include "windowstate.h"

namespace tivaro {

// Why a key did nothing, as a screen reader hears it.
inline constexpr char16_t kCommaInSecondsWords[] = u"Komma nur in Minuten und größeren Einheiten";
inline constexpr char16_t kCommaInTimeFieldsWords[] = u"Komma nur im Dezimalfeld";
inline constexpr char16_t kColonOutsideTimeWords[] = u"Doppelpunkt nur im Feld Stunden:Minuten:Sekunden";
inline constexpr char16_t kFieldFullWords[] = u"Das Feld ist voll";
inline constexpr char16_t kNegativeLockedWords[] = u"Negative Zeit: weiter mit C oder CE";
inline constexpr char16_t kNotAResultWords[] = u"Keine Ergebniszeile: nur ein Ergebnis lässt sich übernehmen";

// A number is heard with at most this many significant digits, never in
// exponent form; the exact text is the field's own.
inline constexpr std::size_t kSpokenDigits = 6;
inline constexpr int kMaxSpokenDecimals = 12;

// A field's number text as it is best heard: as it stands when it is whole or
// has few digits, else "etwa" and its value rounded to the spoken digits
// ("etwa 0,0000248016").
Text spokenNumber(TextView text);
Text approximately(double value);

// Empty when there is nothing to say: no words for the command, a warning
// (which speaks for itself), or nothing changed. "=" repeats its result.
Text spokenWords(const Outcome& outcome, const WindowState& after);

// The input field, its exact text and unit ("Dezimal, 2,48015873015873E-05
// Wochen"): what the control with the focus tells when asked where it is.
Text inputFieldWords(Ctl field, TextView text, std::optional<UnitId> unitShown);

// After a result line of the history was offered to the input field: what
// the field now shows and its name, or that it could not take the value.
Text takeOverWords(bool taken, const WindowState& after);

// The field's name as a screen reader calls it: its caption, and for the
// decimal field the unit its value is in ("Dezimal, Sekunden"); a field that
// takes a factor says so instead ("Jahre, Faktor").
Text spokenFieldName(Ctl field, std::optional<UnitId> unitShown, bool factor = false);

}  // namespace tivaro
