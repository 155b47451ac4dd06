// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowstate.h"

#include <algorithm>

#include "time/breakdown.h"
#include "time/exact.h"

namespace tivaro {
namespace {

// Derives what the controls show from a WindowState and sends only the differences to a View. The
// duration writers change just the field texts, while the const members work out captions,
// colours, visibility and enabling afresh on each call. A changed state therefore reaches the
// window only through render, which compares these derived values for the state last shown and the
// new one.
constexpr std::size_t ix(Ctl c) { return static_cast<std::size_t>(c); }

bool isPanel(Ctl c) { return c == Ctl::lblUnit || std::ranges::find(kIndicators, c) != kIndicators.end(); }

// The flag of the group a lockable button belongs to.
const Bool16* lockFlag(const KeyPattern& p, Ctl c) {
  if (c == Ctl::btnUnit) return &p.sDRG;
  if (c >= Ctl::btnLetter0 && c <= Ctl::btnLetter9) return &p.sLetter;
  if (c == Ctl::btnOperat1 || c == Ctl::btnOperat2 || c == Ctl::btnSum) return &p.scaculate;
  if (c == Ctl::btnDoublepoint) return &p.sdoublepoint;
  if (c == Ctl::btnClear) return &p.sclear;
  if (c == Ctl::btnDecimalpoint) return &p.blnSDecimalpoint;
  if (c == Ctl::btnTab) return &p.stab;
  return nullptr;  // "CE" and the back button are never locked
}

}  // namespace

KeyPattern fieldLockPattern(Ctl field, const Text& strUniton) {
  switch (field) {
    case Ctl::lblInputDecimal:
      // Any code but that of seconds takes the unit pattern, even one outside the unit table.
      return strUniton == unit(UnitId::Second).code ? kDecimalSecondsPattern : kDecimalUnitPattern;
    case Ctl::lblHhmmss:
      return kTimeFieldPattern;
    default:
      return kCountFieldPattern;
  }
}

void setBreakdown(WindowState& s, double seconds) {
  const BreakdownTexts t = breakdownTexts(seconds);
  s.setText(Ctl::lblYears, t.years);
  s.setText(Ctl::lblMonths, t.months);
  s.setText(Ctl::lblWeeks, t.weeks);
  s.setText(Ctl::lblDays, t.days);
  s.setText(Ctl::lblHhmmss, t.hhmmss);
}

void putDuration(WindowState& s, double seconds, const Unit& u) {
  if (s.input != Ctl::lblInputDecimal) {
    setBreakdown(s, seconds);
    return;
  }
  const double value = fromSeconds(seconds, u);
  // The text is built from both the converted value and the original seconds; if no exact text
  // results, the converted value is written as a plain number.
  s.setText(Ctl::lblInputDecimal, exactDecimalText(value, u, seconds).value_or(writeNumber(value)));
}

Text WindowState::strOperator() const {
  switch (pending) {
    case Operator::Plus:
      return kOperatorPlus;
    case Operator::Minus:
      return kOperatorMinus;
    case Operator::None:
      break;
  }
  return {};
}

const char16_t* WindowState::unitCaption() const {
  switch (scale) {
    case Scale::Times:
      return kFactorCaption;
    case Scale::Divide:
      return kDivisorCaption;
    case Scale::None:
      break;
  }
  return u"";
}

Color WindowState::backColor(Ctl c) const {
  // Relies on the fields coming first in Ctl; another control placed among them would be coloured
  // as a field.
  if (ix(c) < kFields.size()) return c == input ? kWindowBackground : kButtonFace;
  if (isPanel(c)) return input == Ctl::lblInputDecimal ? kWindowBackground : kButtonFace;
  return kButtonFace;
}

Bool16 WindowState::visible(Ctl c) const {
  if (std::ranges::find(kIndicators, c) == kIndicators.end()) return kTrue;
  // The test of indicator must stay before its dereference, as it may be empty.
  return toBool16(!factorEntry() && indicator && indicatorOf(*indicator) == c);
}

Bool16 WindowState::enabled(Ctl c) const {
  // The factor's pattern only stands in for lock, which keeps its value and applies again once
  // scale is None.
  const Bool16* flag = lockFlag(factorEntry() ? kFactorPattern : lock, c);
  return toBool16(!flag || *flag != kTrue);
}

void render(View& view, WindowState& shown, const WindowState& now) {
  for (Ctl f : kFields)
    if (shown.text(f) != now.text(f)) view.setCaption(f, now.text(f));
  // Colours depend on input alone. Going from lblDays to lblWeeks recolours two fields; leaving
  // the decimal field also recolours the unit panel and its indicators.
  if (shown.input != now.input) {
    for (std::size_t i = 0; i < kCtlCount; ++i) {
      const auto c = static_cast<Ctl>(i);
      if (shown.backColor(c) != now.backColor(c)) view.setBackColor(c, now.backColor(c));
    }
    view.setInputField(now.input);
  }
  // Compares scale, not factorEntry, because going from Times to Divide changes the caption while
  // a factor is still entered.
  if (shown.scale != now.scale) {
    view.setCaption(Ctl::lblUnit, now.unitCaption());
    view.setFactorEntry(now.factorEntry());
  }
  if (shown.indicator != now.indicator || shown.factorEntry() != now.factorEntry()) {
    // Hidden first, so at no moment two indicators show.
    for (Ctl c : kIndicators)
      if (shown.visible(c) == kTrue && now.visible(c) != kTrue) view.setVisible(c, kFalse);
    for (Ctl c : kIndicators)
      if (shown.visible(c) != kTrue && now.visible(c) == kTrue) view.setVisible(c, kTrue);
    view.setUnitShown(now.indicator);
  }
  if (shown.lock != now.lock || shown.factorEntry() != now.factorEntry()) {
    for (Ctl c : kLockableButtons)
      if (shown.enabled(c) != now.enabled(c)) view.setEnabled(c, now.enabled(c));
  }
  // Comes last, since every comparison above needs the old state.
  shown = now;
}

}  // namespace tivaro
