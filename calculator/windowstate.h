// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's whole state in one value: the window's variables and
// everything its controls show. The logic reads and changes only this; render
// writes what changed to the view, which is never read back. Undo keeps copies.
//
// What each control shows follows from it: the input field and, while that is
// the decimal field, the unit panel in the highlight colour, everything else
// plain; the one indicator that Displaylock showed last; every lockable button
// enabled unless the key lock disables its group. While a factor is entered
// the unit panel names it instead of a unit, no indicator shows and the
// factor's lock pattern is in force.
#include <array>
#include <cstdint>
#include <optional>

#include "bool16.h"
#include "controls.h"
#include "keylock.h"
#include "messages.h"
#include "time/numtext.h"
#include "time/units.h"
#include "view.h"

namespace tivaro {

// The pending operation of "+" and "-".
enum class Operator : std::uint8_t { None, Plus, Minus };

// The pending operation of "×" and "÷", which bind before "+" and "-".
enum class Scale : std::uint8_t { None, Times, Divide };

inline constexpr char16_t kZeroText[] = u"0";
inline constexpr char16_t kZeroTime[] = u"00:00:00";

// The text a field shows when it holds nothing.
constexpr const char16_t* zeroTextOf(Ctl field) { return field == Ctl::lblHhmmss ? kZeroTime : kZeroText; }

// The key lock pattern the field step sets for a field, and the key filter
// reads for the input field: the decimal field's depends on its unit.
KeyPattern fieldLockPattern(Ctl field, const Text& strUniton);

struct WindowState {
  // ---- the window's variables
  double dblSeconds = 0;   // the operand in seconds, as last read
  double dblSeconds1 = 0;  // the accumulator in seconds; the result of "="
  Operator pending = Operator::None;
  // "×" or "÷" waiting for its factor, and the duration so far it applies to,
  // in seconds, not rounded: the input field then holds a plain number.
  Scale scale = Scale::None;
  double dblTerm = 0;
  Bool16 blnDisplaychange = kFalse;  // a display refresh only: the unit step stops early, the lock stays
  Text strUniton;                    // the decimal field's unit code; empty until the first activation
  // "=" showed its result and nothing has changed since: the next digit or
  // comma starts a new value instead of extending the result.
  bool resultShown = false;

  // ---- the display
  Ctl input = Ctl::lblInputDecimal;  // the input field, the one field in the highlight colour
  std::array<Text, kFields.size()> texts = {kZeroText, kZeroText, kZeroText, kZeroText, kZeroText, kZeroTime};
  std::optional<UnitId> indicator = UnitId::Second;  // the visible unit indicator, if any
  KeyPattern lock = kNegativeResultPattern;          // every flag kTrue or kFalse; all locked until activated

  bool operator==(const WindowState&) const = default;

  // ---- reading: what the shell, the history and screen readers use
  Ctl inputField() const { return input; }
  // A field's text; `field` is one of kFields.
  const Text& text(Ctl field) const { return texts[fieldIndex(field)]; }
  const Text& inputText() const { return text(input); }
  // The unit of the decimal field, or nullptr for a code outside the table.
  const Unit* unit() const { return findUnit(strUniton); }
  // "Plus", "Minus" or empty.
  Text strOperator() const;
  // The input field shows the negative result, which nothing edits or reads.
  bool showsNegative() const { return inputText() == kNegativeTime; }
  // The input field takes the factor of a pending "×" or "÷".
  bool factorEntry() const { return scale != Scale::None; }
  // The text the input field shows when it holds nothing.
  const char16_t* inputZeroText() const { return factorEntry() ? kZeroText : zeroTextOf(input); }
  // The unit panel's own caption: empty, or what a factor's entry is for.
  const char16_t* unitCaption() const;

  // What a control shows, as the view operations carry it.
  Color backColor(Ctl c) const;
  Bool16 visible(Ctl c) const;
  Bool16 enabled(Ctl c) const;

  // ---- changing: the logic's own writes
  void setText(Ctl field, TextView t) { texts[fieldIndex(field)] = Text(t); }

  // The fields come first in the control order, in kFields order.
  static constexpr std::size_t fieldIndex(Ctl field) { return static_cast<std::size_t>(field); }
};

// Sets the count and time fields' texts to the breakdown of `seconds`.
void setBreakdown(WindowState& s, double seconds);

// Puts whole seconds that the fields can hold into the input field of `s`, as
// the program writes these fields itself: the decimal field in its unit, a
// time field as the whole breakdown. The next step reads them back as if typed.
void putDuration(WindowState& s, double seconds, const Unit& u);

// Writes to `view` every property of every control that differs between
// `shown` (what the view shows now) and `now`, then `shown` becomes `now`.
// Nothing is read from the view.
void render(View& view, WindowState& shown, const WindowState& now);

}  // namespace tivaro
