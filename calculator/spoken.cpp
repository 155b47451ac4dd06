// SPDX-License-Identifier: GPL-3.0-or-later
#include "spoken.h"

#include <string>

#include "history.h"

namespace tivaro {
namespace {

// "1,5 Stunden": the decimal field's value in its unit.
Text decimalValue(const WindowState& s) {
  const Text& text = s.text(Ctl::lblInputDecimal);
  const Unit* u = s.unit();
  return u && text != kNegativeTime ? countWithUnit(text, u->id) : text;
}

// "Jahre, 2" or "Dezimal, 1,5 Stunden": the input field and what it holds.
Text inputFieldText(const WindowState& s) {
  const Ctl field = s.inputField();
  const Text value = field == Ctl::lblInputDecimal ? decimalValue(s) : s.text(field);
  return fromUtf8(fieldCaption(field)) + u", " + value;
}

// "3 Werte, Summe 25 Stunden": the sum as the input field now holds it.
Text columnSumWords(std::size_t values, const WindowState& after) {
  if (values == 0) return {};
  return fromUtf8(std::to_string(values)) + (values == 1 ? u" Wert" : u" Werte") + u", Summe " + operandText(after);
}

}  // namespace

Text spokenWords(const Outcome& outcome, const WindowState& after) {
  if (outcome.warning) return {};
  if (!outcome.changed && outcome.speech != Speech::Start && outcome.speech != Speech::Result &&
      outcome.speech != Speech::Sum)
    return {};
  switch (outcome.speech) {
    case Speech::None:
    case Speech::TakeOver:
      return {};
    case Speech::Result:
      // A negative result stands in the input field, whichever it is.
      return after.showsNegative() ? Text(kNegativeTime) : decimalValue(after);
    case Speech::UnitStep:
      return decimalValue(after);
    case Speech::Put:
      return operandText(after);
    case Speech::Sum:
      return columnSumWords(outcome.values, after);
    case Speech::Start:
    case Speech::FieldStep:
    case Speech::Restored:
      return inputFieldText(after);
  }
  return {};
}

Text takeOverWords(bool taken, const WindowState& after) {
  const Ctl input = after.inputField();
  const Text name = spokenFieldName(input, after.indicator);
  if (!taken) return u"Nicht übernommen: " + name + u" kann diesen Wert nicht aufnehmen";
  return u"Übernommen: " + after.text(input) + u" (" + name + u")";
}

Text spokenFieldName(Ctl field, std::optional<UnitId> unitShown) {
  Text name = fromUtf8(fieldCaption(field));
  if (field == Ctl::lblInputDecimal && unitShown) name += u", " + fromUtf8(unit(*unitShown).plural);
  return name;
}

}  // namespace tivaro
