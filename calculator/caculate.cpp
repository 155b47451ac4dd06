// SPDX-License-Identifier: GPL-3.0-or-later
#include "caculate.h"

#include <cmath>

#include "keycodes.h"
#include "time/breakdown.h"
#include "time/units.h"

namespace tivaro {
// Takes a time in seconds and returns the number to display, rounded to whole seconds. strUniton
// is an output: it receives the code of the new unit, and Displaylock() then reads it, so the
// assignment must come first.
double caculate::caculateseconds(const double& dbltime, Text& strUniton, const Bool16& blnDisplaychange) {
  const double v = roundHalfEven(dbltime);
  strUniton = unit(UnitId::Second).code;
  // Only an exact kFalse changes the key lock; with any other value the keys stay as they were.
  if (blnDisplaychange == kFalse) Keylock(kDecimalSecondsPattern);
  Displaylock(strUniton);
  return v;
}

// Works like the step to seconds but does not round, so fractions survive: with a factor of 60, 90
// seconds become 1.5. The key pattern differs from the one for seconds.
double caculate::caculateMinute(const double& dbltime, Text& strUniton, const Bool16& blnDisplaychange) {
  const double v = dbltime / unit(UnitId::Minute).factor;
  strUniton = unit(UnitId::Minute).code;
  if (blnDisplaychange == kFalse) Keylock(kDecimalUnitPattern);
  Displaylock(strUniton);
  return v;
}

namespace {
// Hours to years: one division by the whole factor; the key lock stays.
double switchPlain(caculate& c, UnitId id, double dbltime, Text& strUniton) {
  const double v = dbltime / unit(id).factor;
  strUniton = unit(id).code;
  c.Displaylock(strUniton);
  return v;
}
}  // namespace

double caculate::caculateHours(const double& dbltime, Text& strUniton) {
  return switchPlain(*this, UnitId::Hour, dbltime, strUniton);
}
double caculate::caculateDays(const double& dbltime, Text& strUniton) {
  return switchPlain(*this, UnitId::Day, dbltime, strUniton);
}
double caculate::caculateWeeks(const double& dbltime, Text& strUniton) {
  return switchPlain(*this, UnitId::Week, dbltime, strUniton);
}
double caculate::caculateMonth(const double& dbltime, Text& strUniton) {
  return switchPlain(*this, UnitId::Month, dbltime, strUniton);
}
double caculate::caculateYears(const double& dbltime, Text& strUniton) {
  return switchPlain(*this, UnitId::Year, dbltime, strUniton);
}

// Converts seconds for display in the unit whose code is given, without touching the indicator or
// the key lock. An unknown code gives 0.
double caculate::caculateDecimal(const double& dblSeconds, const Text& strUniton) {
  const Unit* u = findUnit(strUniton);
  return u ? fromSeconds(dblSeconds, *u) : 0;
}

std::optional<double> caculate::caculateseconds2(const Ctl& coninputfield, const Text& strUniton) {
  const Unit* u = findUnit(strUniton);
  if (!u) return 0.0;
  auto value = readNumber(window_.text(coninputfield));
  if (!value) return std::nullopt;
  const double seconds = toSeconds(*value, *u);
  // A readable number can still overflow when multiplied by a large unit factor, so the product is
  // tested as well as the text.
  if (!std::isfinite(seconds)) return std::nullopt;
  return roundHalfEven(seconds);
}

void caculate::caculateHHmmss(const double& dbltime) { setBreakdown(window_, dbltime); }

// Records which unit's indicator is on; an unknown code leaves none on.
void caculate::Displaylock(const Text& strUniton) {
  const Unit* u = findUnit(strUniton);
  window_.indicator = u ? std::optional(u->id) : std::nullopt;
}

Bool16 caculate::IsTime(const Text& strtime) { return toBool16(isTimeText(strtime)); }

void caculate::Keylock(const Bool16& sDRG, const Bool16& sLetter, const Bool16& scaculate, const Bool16& sdoublepoint,
                       const Bool16& sclear, const Bool16& blnSDecimalpoint, const Bool16& stab) {
  // Only exactly True locks a group.
  auto locked = [](Bool16 flag) { return flag == kTrue ? kTrue : kFalse; };
  // Each flag is reduced to exactly -1 or 0, so a raw value such as 1 is stored as kFalse. The
  // values are matched by position, so their order must follow the members of the lock type.
  window_.lock = {locked(sDRG),   locked(sLetter),          locked(scaculate), locked(sdoublepoint),
                  locked(sclear), locked(blnSDecimalpoint), locked(stab)};
}

// Swallows a key by setting the caller's KeyCode to 0 when the flag of its group is exactly
// kFalse. Any other value lets the key through, so a raw 1 passes here although Keylock() would
// store it as kFalse. The two unnamed flags have no effect.
void caculate::Keycodecontrol(std::int16_t& KeyCode, const std::int16_t& Shift, const Bool16& /*sDRG*/,
                              const Bool16& sLetter, const Bool16& scaculate, const Bool16& sdoublepoint,
                              const Bool16& /*sclear*/, const Bool16& blnSDecimalpoint, const Bool16& stab) {
  // Each test reads the code as the tests before it left it.
  if (KeyCode >= vk::Numpad0 && KeyCode <= vk::Numpad9 && sLetter == kFalse) KeyCode = 0;
  // The digit row and the number pad share one flag, so both are blocked or allowed together.
  if (KeyCode >= vk::Digit0 && KeyCode <= vk::Digit9 && sLetter == kFalse) KeyCode = 0;
  if ((KeyCode == vk::Comma || KeyCode == vk::Decimal) && blnSDecimalpoint == kFalse) KeyCode = 0;
  // This compares the whole modifier state instead of testing one bit, so Shift pressed together
  // with another modifier is not swallowed.
  if (KeyCode == vk::Shift && Shift == kShiftMask && sdoublepoint == kFalse) KeyCode = 0;
  if (scaculate == kFalse && KeyCode == vk::Add) KeyCode = 0;
  if (scaculate == kFalse && KeyCode == vk::Subtract) KeyCode = 0;
  if (scaculate == kFalse && (KeyCode == vk::Multiply || KeyCode == vk::Divide)) KeyCode = 0;
  if (KeyCode == vk::Tab && stab == kFalse) KeyCode = 0;
}

// Overwrites whatever the caller passed in; the result is empty when the window reports no input
// field.
void caculate::controlControl(std::optional<Ctl>& coninputfield) { coninputfield = window_.inputField(); }

std::optional<double> caculate::hhmmssinseconds(const Text& Zeit) { return timeTextSeconds(Zeit); }

Bool16 caculate::Decimalpointcontrol(const Text& Zeit) { return toBool16(hasAtMostOneComma(Zeit)); }

// Combines the five breakdown fields into one number of seconds. The texts are told apart only by
// their position, from years down to the clock time, so swapping two would give a wrong sum
// without an error. An empty result is handed on to the caller.
std::optional<double> caculate::fieldsinseconds() {
  return composeSeconds(window_.text(Ctl::lblYears), window_.text(Ctl::lblMonths), window_.text(Ctl::lblWeeks),
                        window_.text(Ctl::lblDays), window_.text(Ctl::lblHhmmss));
}

}  // namespace tivaro
