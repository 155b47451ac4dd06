// SPDX-License-Identifier: GPL-3.0-or-later
#include "spoken.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "history.h"

namespace tivaro {
namespace {

// "1,5 Stunden": the decimal field's value in its unit, as it is best heard.
Text decimalValue(const WindowState& s) {
  const Text& text = s.text(Ctl::lblInputDecimal);
  const Unit* u = s.unit();
  if (!u || text == kNegativeTime) return text;
  const Text number = spokenNumber(text);
  const bool one = number == u"1" || number == u"etwa 1";
  return number + u" " + fromUtf8(one ? u->singular : u->plural);
}

// A field's value with its unit where it has one: "0 Jahre", "00:00:00".
Text fieldValue(const WindowState& s, Ctl field) {
  if (field == Ctl::lblInputDecimal) return decimalValue(s);
  if (const auto u = countFieldUnit(field)) return countWithUnit(s.text(field), *u);
  return s.text(field);
}

// "Jahre, 2", "Dezimal, 1,5 Stunden" or "Dezimal, Faktor, 2": the input field
// and what it holds.
Text inputFieldText(const WindowState& s) {
  const Ctl field = s.inputField();
  if (s.factorEntry()) return spokenFieldName(field, s.indicator, true) + u", " + s.inputText();
  const Text value = field == Ctl::lblInputDecimal ? decimalValue(s) : s.text(field);
  return fromUtf8(fieldCaption(field)) + u", " + value;
}

Text refusalWords(Refusal r, const WindowState& s) {
  switch (r) {
    case Refusal::None:
      return {};
    case Refusal::CommaInSeconds:
      return kCommaInSecondsWords;
    case Refusal::CommaInTimeFields:
      return kCommaInTimeFieldsWords;
    case Refusal::ColonOutsideTime:
      return kColonOutsideTimeWords;
    case Refusal::FieldFull:
      return kFieldFullWords;
    case Refusal::NegativeLocked:
      return kNegativeLockedWords;
    case Refusal::PasteDoesNotFit:
      return u"Nicht eingefügt: passt nicht in das Feld " + spokenFieldName(s.inputField(), s.indicator);
  }
  return {};
}

// "Mal, Dezimal, Faktor": the operation and the field that takes its factor.
Text factorWords(const WindowState& s) {
  const Text op = s.scale == Scale::Times ? u"Mal" : u"Geteilt durch";
  return op + u", " + spokenFieldName(s.inputField(), s.indicator, true);
}

// "3 Werte, Summe 25 Stunden": the sum as the input field now holds it.
Text columnSumWords(std::size_t values, const WindowState& after) {
  if (values == 0) return {};
  return fromUtf8(std::to_string(values)) + (values == 1 ? u" Wert" : u" Werte") + u", Summe " + operandText(after);
}

}  // namespace

Text spokenNumber(TextView text) {
  const auto value = readNumber(text);
  // A whole number is heard as it stands.
  if (!value || text.find_first_of(u",Ee") == TextView::npos) return Text(text);
  std::size_t significant = 0;
  bool leading = true;
  for (char16_t c : text) {
    if (c == u'E' || c == u'e') return approximately(*value);
    if (c < u'0' || c > u'9') continue;
    if (c != u'0') leading = false;
    if (!leading) ++significant;
  }
  if (significant <= kSpokenDigits) return Text(text);
  return approximately(*value);
}

Text approximately(double value) {
  if (value == 0) return u"0";
  // Fixed decimals for the spoken digits; below the smallest of them it is
  // as good as nothing to the ear.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = std::max(0, static_cast<int>(kSpokenDigits) - 1 - magnitude);
  if (decimals > kMaxSpokenDecimals) return u"fast 0";
  std::array<char, 400> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
  std::string digits(buf.data(), r.ptr);
  if (digits.find('.') != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  for (char& c : digits)
    if (c == '.') c = ',';
  return u"etwa " + fromUtf8(digits);
}

Text spokenWords(const Outcome& outcome, const WindowState& after) {
  if (outcome.warning) return {};
  if (!outcome.changed && outcome.refusal != Refusal::None) return refusalWords(outcome.refusal, after);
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
    case Speech::Factor:
      return factorWords(after);
    case Speech::UnitStep:
      return decimalValue(after);
    case Speech::Put:
      if (after.factorEntry()) return after.inputText();  // a number, no unit
      return after.inputField() == Ctl::lblInputDecimal ? decimalValue(after) : operandText(after);
    case Speech::Typed:
      // As typed: the exact text, which the screen shows.
      return after.text(outcome.command == Command::Colon ? Ctl::lblHhmmss : after.inputField());
    case Speech::Cleared:
      return fieldValue(after, after.inputField());
    case Speech::Sum:
      return columnSumWords(outcome.values, after);
    case Speech::Start:
    case Speech::FieldStep:
    case Speech::Restored:
      return inputFieldText(after);
  }
  return {};
}

Text inputFieldWords(Ctl field, TextView text, std::optional<UnitId> unitShown) {
  Text value(text);
  if (field == Ctl::lblInputDecimal && unitShown && text != kNegativeTime) value = countWithUnit(text, *unitShown);
  return fromUtf8(fieldCaption(field)) + u", " + value;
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
