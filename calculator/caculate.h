// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator object of the main window: unit switches, conversions,
// breakdown, text checks, and the input field, key lock and unit indicator
// read from and written to the window's state (windowstate.h), never to the
// view. It keeps no state of its own.
#include <cstdint>
#include <optional>

#include "bool16.h"
#include "controls.h"
#include "keylock.h"
#include "time/numtext.h"
#include "windowstate.h"

namespace tivaro {

class caculate {
 public:
  explicit caculate(WindowState& window) : window_(window) {}

  // Unit-switch methods: make the unit current (write `strUniton`, show its
  // indicator; seconds and minutes also set the key lock unless
  // `blnDisplaychange` is True) and return `dbltime` in that unit.
  double caculateseconds(const double& dbltime, Text& strUniton, const Bool16& blnDisplaychange);
  double caculateMinute(const double& dbltime, Text& strUniton, const Bool16& blnDisplaychange);
  double caculateHours(const double& dbltime, Text& strUniton);
  double caculateDays(const double& dbltime, Text& strUniton);
  double caculateWeeks(const double& dbltime, Text& strUniton);
  double caculateMonth(const double& dbltime, Text& strUniton);
  double caculateYears(const double& dbltime, Text& strUniton);

  // Seconds in the unit `strUniton` by its division chain; 0 for an unknown code.
  double caculateDecimal(const double& dblSeconds, const Text& strUniton);

  // The field's text as a value in the unit, in whole seconds (halves to even).
  // 0 for an unknown code; no value when the text cannot be read or the
  // product is not finite.
  std::optional<double> caculateseconds2(const Ctl& coninputfield, const Text& strUniton);

  // Sets the count and time fields' texts to the breakdown of `dbltime`.
  void caculateHHmmss(const double& dbltime);

  // Makes the indicator of `strUniton` the one the state shows; none for a
  // code outside the table.
  void Displaylock(const Text& strUniton);

  Bool16 IsTime(const Text& strtime);

  // Sets the key lock: a group is locked (its buttons disabled) when its
  // flag is exactly True (-1).
  void Keylock(const Bool16& sDRG, const Bool16& sLetter, const Bool16& scaculate, const Bool16& sdoublepoint,
               const Bool16& sclear, const Bool16& blnSDecimalpoint, const Bool16& stab);

  void Keylock(const KeyPattern& p) {
    Keylock(p.sDRG, p.sLetter, p.scaculate, p.sdoublepoint, p.sclear, p.blnSDecimalpoint, p.stab);
  }

  // Swallows (sets to 0) a key the field does not take; a flag counts as
  // clear only when it is exactly 0.
  void Keycodecontrol(std::int16_t& KeyCode, const std::int16_t& Shift, const Bool16& sDRG, const Bool16& sLetter,
                      const Bool16& scaculate, const Bool16& sdoublepoint, const Bool16& sclear,
                      const Bool16& blnSDecimalpoint, const Bool16& stab);

  void Keycodecontrol(std::int16_t& KeyCode, const std::int16_t& Shift, const KeyPattern& p) {
    Keycodecontrol(KeyCode, Shift, p.sDRG, p.sLetter, p.scaculate, p.sdoublepoint, p.sclear, p.blnSDecimalpoint,
                   p.stab);
  }

  // The input field, as the state holds it (the view shows it in the
  // highlight colour, render draws it so).
  void controlControl(std::optional<Ctl>& coninputfield);

  // No value when one of the three groups cannot be read.
  std::optional<double> hhmmssinseconds(const Text& Zeit);

  Bool16 Decimalpointcontrol(const Text& Zeit);

  // The five time fields composed into seconds; no value when a count text
  // cannot be read or the sum is not finite. The caller has checked the time
  // text with IsTime.
  std::optional<double> fieldsinseconds();

 private:
  WindowState& window_;
};

}  // namespace tivaro
