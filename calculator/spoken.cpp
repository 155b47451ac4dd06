// SPDX-License-Identifier: GPL-3.0-or-later
#include "spoken.h"

#include "history.h"

namespace tivaro {
namespace {

// "1,5 Stunden": the decimal field's value in its unit.
Text decimalValue(const WindowState& s) {
  const Text& text = s.text(Ctl::lblInputDecimal);
  const Unit* u = s.unit();
  return u && text != kNegativeTime ? countWithUnit(text, u->id) : text;
}

// "Jahre, 2", "Dezimal, 1,5 Stunden" or "Dezimal, Faktor, 2": the input field
// and what it holds.
Text inputFieldText(const WindowState& s) {
  const Ctl field = s.inputField();
  if (s.factorEntry()) return spokenFieldName(field, s.indicator, true) + u", " + s.inputText();
  const Text value = field == Ctl::lblInputDecimal ? decimalValue(s) : s.text(field);
  return fromUtf8(fieldCaption(field)) + u", " + value;
}

// "Mal, Dezimal, Faktor": the operation and the field that takes its factor.
Text factorWords(const WindowState& s) {
  const Text op = s.scale == Scale::Times ? u"Mal" : u"Geteilt durch";
  return op + u", " + spokenFieldName(s.inputField(), s.indicator, true);
}

}  // namespace

Text spokenWords(const Outcome& outcome, const WindowState& after) {
  if (outcome.warning) return {};
  if (!outcome.changed && outcome.speech != Speech::Start && outcome.speech != Speech::Result) return {};
  switch (outcome.speech) {
    case Speech::None:
    case Speech::TakeOver:
      return {};
    case Speech::Result:
      // A negative result stands in the input field, whichever it is.
      return after.showsNegative() ? Text(kNegativeTime) : decimalValue(after);
    case Speech::Factor:
      return factorWords(after);
    case Speech::UnitStep:
      return decimalValue(after);
    case Speech::Put:
      return operandText(after);
    case Speech::Start:
    case Speech::FieldStep:
    case Speech::Restored:
      return inputFieldText(after);
  }
  return {};
}

Text takeOverWords(bool taken, const WindowState& after) {
  const Ctl input = after.inputField();
  const Text name = spokenFieldName(input, after.indicator, after.factorEntry());
  if (!taken) return u"Nicht übernommen: " + name + u" kann diesen Wert nicht aufnehmen";
  return u"Übernommen: " + after.text(input) + u" (" + name + u")";
}

Text spokenFieldName(Ctl field, std::optional<UnitId> unitShown, bool factor) {
  Text name = fromUtf8(fieldCaption(field));
  if (factor) return name + u", Faktor";
  if (field == Ctl::lblInputDecimal && unitShown) name += u", " + fromUtf8(unit(*unitShown).plural);
  return name;
}

}  // namespace tivaro
