// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The value rules of typing and pasting into a field, on texts alone: what a
// digit, comma, colon or Backspace makes of a field's text, and whether a
// pasted text fits the input field as it is.
#include <cstddef>

#include "controls.h"
#include "time/numtext.h"

namespace tivaro {

// Typing stops at this many characters in a field. It is the writing rule's
// text for one second in years, "3,17097919837646E-08": 15 digits with a
// two-digit exponent, the longest text it writes for the small values the
// units give. Any whole number of seconds below 2^53 (16 digits) and any
// count of years that fits (9 digits) can still be typed whole, so the limit
// never stops a value the program takes; a longer one is refused at the next
// read as too large.
inline constexpr std::size_t kMaxEntryLength = 20;

// One field's text as typing edits it. A field that takes a factor of "×" or
// "÷" holds a plain number, the time field too: its empty text is "0" and it
// takes no colon.
class FieldEntry {
 public:
  FieldEntry(TextView text, Ctl field, bool factor = false) : text_(text), field_(field), factor_(factor) {}

  // Each returns false and leaves the text as it was when the text is at the
  // length limit. A number in exponent form cannot be edited character by
  // character (cutting or extending its exponent changes the value by orders
  // of magnitude): a digit or comma starts over from the empty field.
  bool appendDigit(int digit);
  bool appendComma();
  bool appendColon();
  // The last character (a character outside the BMP whole); the field's empty
  // text when one or none is left, or the text is in exponent form.
  void backspace();

  const Text& text() const { return text_; }

 private:
  const char16_t* zeroText() const;

  Text text_;
  Ctl field_;
  bool factor_;
};

// A clipboard text longer than this cannot be a field value; refusing it at
// once keeps a paste of a huge text quick.
inline constexpr std::size_t kMaxPasteLength = 1024;

enum class PasteVerdict { Fits, Refused, TooLarge };

struct PasteCheck {
  PasteVerdict verdict;
  TextView text;  // what goes into the field: the clipboard text without its blanks
};

// Whether `clip` fits `field` as typed text would: the time field takes a time
// text, the others a number, in whole seconds without a comma; a number that
// the field reads as 2^53 seconds or more is too large. `decimalUnit` is the
// decimal field's unit, or nullptr for a code outside the table (then any
// number fits there).
PasteCheck checkPaste(TextView clip, Ctl field, const Unit* decimalUnit);

// Whether `clip` fits a field that takes a factor: a number as typed text
// would be, with or without a comma, not below zero.
PasteCheck checkFactorPaste(TextView clip);

}  // namespace tivaro
