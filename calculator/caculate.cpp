// SPDX-License-Identifier: GPL-3.0-or-later
#include "caculate.h"

#include <cmath>

#include "keycodes.h"
#include "time/breakdown.h"
#include "time/units.h"

namespace tivaro {
double caculate::caculateseconds(const double& dbltime, Text& strUniton, const Bool16& blnDisplaychange) {
  const double v = roundHalfEven(dbltime);
  strUniton = unit(UnitId::Second).code;
  if (blnDisplaychange == kFalse) Keylock(kDecimalSecondsPattern);
  Displaylock(strUniton);
  return v;
}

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

double caculate::caculateDecimal(const double& dblSeconds, const Text& strUniton) {
  const Unit* u = findUnit(strUniton);
  return u ? fromSeconds(dblSeconds, *u) : 0;
}

std::optional<double> caculate::caculateseconds2(const Ctl& coninputfield, const Text& strUniton) {
  const Unit* u = findUnit(strUniton);
  if (!u) return 0.0;
  auto value = readNumber(view_.Caption(coninputfield));
  if (!value) return std::nullopt;
  const double seconds = toSeconds(*value, *u);
  if (!std::isfinite(seconds)) return std::nullopt;
  return roundHalfEven(seconds);
}

void caculate::caculateHHmmss(const double& dbltime) {
  const BreakdownTexts t = breakdownTexts(dbltime);
  view_.setCaption(Ctl::lblDays, t.days);
  view_.setCaption(Ctl::lblWeeks, t.weeks);
  view_.setCaption(Ctl::lblMonths, t.months);
  view_.setCaption(Ctl::lblYears, t.years);
  view_.setCaption(Ctl::lblHhmmss, t.hhmmss);
}

void caculate::Displaylock(const Text& strUniton) {
  static constexpr Ctl kHideOrder[] = {Ctl::lblAyear, Ctl::lblAmonth,  Ctl::lblAweek,  Ctl::lblAday,
                                       Ctl::lblAhour, Ctl::lblAminute, Ctl::lblASecond};
  for (Ctl c : kHideOrder) view_.setVisible(c, kFalse);
  if (const Unit* u = findUnit(strUniton)) view_.setVisible(indicatorOf(u->id), kTrue);
}

Bool16 caculate::IsTime(const Text& strtime) { return toBool16(isTimeText(strtime)); }

void caculate::Keylock(const Bool16& sDRG, const Bool16& sLetter, const Bool16& scaculate, const Bool16& sdoublepoint,
                       const Bool16& sclear, const Bool16& blnSDecimalpoint, const Bool16& stab) {
  for (Ctl c : kLockableButtons) view_.setEnabled(c, kTrue);

  auto lock = [this](const Bool16& flag, std::initializer_list<Ctl> group) {
    if (flag != kTrue) return;
    for (Ctl c : group) view_.setEnabled(c, kFalse);
  };
  lock(sDRG, {Ctl::btnUnit});
  lock(sLetter, {Ctl::btnLetter0, Ctl::btnLetter1, Ctl::btnLetter2, Ctl::btnLetter3, Ctl::btnLetter4, Ctl::btnLetter5,
                 Ctl::btnLetter6, Ctl::btnLetter7, Ctl::btnLetter8, Ctl::btnLetter9});
  lock(scaculate, {Ctl::btnOperat1, Ctl::btnOperat2, Ctl::btnSum});
  lock(sdoublepoint, {Ctl::btnDoublepoint});
  lock(sclear, {Ctl::btnClear});
  lock(blnSDecimalpoint, {Ctl::btnDecimalpoint});
  lock(stab, {Ctl::btnTab});
}

void caculate::Keycodecontrol(std::int16_t& KeyCode, const std::int16_t& Shift, const Bool16& /*sDRG*/,
                              const Bool16& sLetter, const Bool16& scaculate, const Bool16& sdoublepoint,
                              const Bool16& /*sclear*/, const Bool16& blnSDecimalpoint, const Bool16& stab) {
  // Each test reads the code as the tests before it left it.
  if (KeyCode >= vk::Numpad0 && KeyCode <= vk::Numpad9 && sLetter == kFalse) KeyCode = 0;
  if (KeyCode >= vk::Digit0 && KeyCode <= vk::Digit9 && sLetter == kFalse) KeyCode = 0;
  if ((KeyCode == vk::Comma || KeyCode == vk::Decimal) && blnSDecimalpoint == kFalse) KeyCode = 0;
  if (KeyCode == vk::Shift && Shift == kShiftMask && sdoublepoint == kFalse) KeyCode = 0;
  if (scaculate == kFalse && KeyCode == vk::Add) KeyCode = 0;
  if (scaculate == kFalse && KeyCode == vk::Subtract) KeyCode = 0;
  if (KeyCode == vk::Tab && stab == kFalse) KeyCode = 0;
}

void caculate::controlControl(std::optional<Ctl>& coninputfield) {
  for (Ctl c : kFields) {
    if (view_.BackColor(c) == kWindowBackground) {
      coninputfield = c;
      return;
    }
  }
}

std::optional<double> caculate::hhmmssinseconds(const Text& Zeit) { return timeTextSeconds(Zeit); }

Bool16 caculate::Decimalpointcontrol(const Text& Zeit) { return toBool16(hasAtMostOneComma(Zeit)); }

std::optional<double> caculate::fieldsinseconds() {
  return composeSeconds(view_.Caption(Ctl::lblYears), view_.Caption(Ctl::lblMonths), view_.Caption(Ctl::lblWeeks),
                        view_.Caption(Ctl::lblDays), view_.Caption(Ctl::lblHhmmss));
}

}  // namespace tivaro
