// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry.h"

#include "time/exact.h"
#include "windowstate.h"

namespace tivaro {
namespace {

bool isExponentForm(TextView t) { return t.find_first_of(u"Ee") != TextView::npos; }

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

}  // namespace

const char16_t* FieldEntry::zeroText() const { return factor_ ? kZeroText : zeroTextOf(field_); }

bool FieldEntry::appendDigit(int digit) {
  Text text = text_;
  if (isExponentForm(text)) text = zeroText();
  // The empty field's "0" (in the time field its "00:00:00") gives way to the first digit.
  if ((text == kZeroText && (field_ != Ctl::lblHhmmss || factor_)) || text == kZeroTime) text.clear();
  if (text.size() >= kMaxEntryLength) return false;
  text.push_back(static_cast<char16_t>(u'0' + digit));
  text_ = std::move(text);
  return true;
}

bool FieldEntry::appendComma() {
  Text text = isExponentForm(text_) ? Text(zeroText()) : text_;
  if (text.size() >= kMaxEntryLength) return false;
  text_ = text + u",";
  return true;
}

bool FieldEntry::appendColon() {
  if (factor_ || text_.size() >= kMaxEntryLength) return false;
  text_ += u":";
  return true;
}

void FieldEntry::backspace() {
  if (text_.size() <= 1 || isExponentForm(text_)) {
    text_ = zeroText();
    return;
  }
  const std::size_t n = text_.size();
  text_.resize(n - (isLowSurrogate(text_[n - 1]) && isHighSurrogate(text_[n - 2]) ? 2 : 1));
  if (text_.empty()) text_ = kZeroText;
}

PasteCheck checkPaste(TextView clip, Ctl field, const Unit* decimalUnit) {
  const TextView text = trimBlanks(clip);
  auto verdict = [text](PasteVerdict v) { return PasteCheck{v, text}; };
  if (text.size() > kMaxPasteLength) return verdict(PasteVerdict::Refused);
  if (field == Ctl::lblHhmmss) return verdict(isTimeText(text) ? PasteVerdict::Fits : PasteVerdict::Refused);
  if (!isNumeric(text)) return verdict(PasteVerdict::Refused);
  // Whole seconds take no comma, in the count fields neither.
  if (decimalUnit && decimalUnit->id == UnitId::Second && text.find(u',') != TextView::npos)
    return verdict(PasteVerdict::Refused);
  // A number the field reads as 2^53 seconds or more is refused now, not at
  // the next step; so is one whose product with the unit overflows.
  const auto counted = countFieldUnit(field);
  const Unit* u = counted ? &unit(*counted) : decimalUnit;
  if (!u) return verdict(PasteVerdict::Fits);
  const auto seconds = decimalTextSeconds(text, *u);
  if (!seconds || !isExactSeconds(*seconds)) return verdict(PasteVerdict::TooLarge);
  return verdict(PasteVerdict::Fits);
}

PasteCheck checkFactorPaste(TextView clip) {
  const TextView text = trimBlanks(clip);
  const bool fits = text.size() <= kMaxPasteLength && isNumeric(text) && !text.starts_with(u'-');
  return {fits ? PasteVerdict::Fits : PasteVerdict::Refused, text};
}

}  // namespace tivaro
