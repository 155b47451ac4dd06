// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include <cmath>

#include "time/breakdown.h"
#include "time/durationtext.h"
#include "time/units.h"

namespace tivaro {
namespace {

constexpr char16_t kZeroText[] = u"0";
constexpr char16_t kZeroTime[] = u"00:00:00";

// A clipboard text longer than this cannot be a field value; refusing it at
// once keeps a paste of a huge text quick.
constexpr std::size_t kMaxPasteLength = 1024;

bool isTimeField(Ctl c) {
  return c == Ctl::lblYears || c == Ctl::lblMonths || c == Ctl::lblWeeks || c == Ctl::lblDays || c == Ctl::lblHhmmss;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

TextView trimmed(TextView t) {
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  return t;
}

// A number in exponent form cannot be edited character by character: cutting
// or extending its exponent changes the value by orders of magnitude.
bool isExponentForm(TextView t) { return t.find_first_of(u"Ee") != TextView::npos; }

const char16_t* zeroTextOf(Ctl field) { return field == Ctl::lblHhmmss ? kZeroTime : kZeroText; }

}  // namespace

caculate& frmMain::calc() {
  if (!caculate1) caculate1 = std::make_unique<caculate>(view_);
  return *caculate1;
}

help& frmMain::helper() {
  if (!help1) help1 = std::make_unique<help>(view_);
  return *help1;
}

// ---- window events ------------------------------------------------------

void frmMain::Activate() {
  // Only the first activation sets up the unit and key lock. Later ones (after
  // a message box, the info window or another program) must not reset the
  // unit code behind the visible indicator, nor unlock a negative result.
  if (activated_) return;
  activated_ = true;
  strUniton = unit(UnitId::Second).code;
  calc().Keylock(kDecimalSecondsPattern);
}

void frmMain::Unload() {
  caculate1.reset();
  help1.reset();
}

void frmMain::btnClearext_Click() {
  const Step step(*this);
  dblSeconds = 0;
  dblSeconds1 = 0;
  strOperator.clear();
  for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays, Ctl::lblInputDecimal})
    view_.setCaption(c, kZeroText);
  view_.setCaption(Ctl::lblHhmmss, kZeroTime);
  for (Ctl c : {Ctl::lblHhmmss, Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays})
    view_.setBackColor(c, kButtonFace);
  view_.setBackColor(Ctl::lblInputDecimal, kWindowBackground);
  strUniton = unit(UnitId::Second).code;
  for (Ctl c : kIndicators) view_.setBackColor(c, kWindowBackground);
  view_.setBackColor(Ctl::lblUnit, kWindowBackground);
  calc().Keylock(kDecimalSecondsPattern);
  calc().Displaylock(strUniton);
}

// ---- entry editing ------------------------------------------------------

void frmMain::pressFlash(Ctl button, auto&& edit) {
  const Color before = view_.BackColor(button);
  view_.setBackColor(button, before + kPressFlashOffset);
  edit();
  view_.setBackColor(button, before);
}

bool frmMain::showsNegative() {
  std::optional<Ctl> field;
  calc().controlControl(field);
  return field && view_.Caption(*field) == kNegativeTime;
}

void frmMain::moveFocusToSum() {
  // "=" is disabled only after a negative result; the focus then stays.
  if (view_.Enabled(Ctl::btnSum) == kTrue) view_.SetFocus(Ctl::btnSum);
}

void frmMain::btnLetter_Click(std::int16_t Index) {
  const Step step(*this);
  const auto button = btnLetter(Index);
  if (!button || showsNegative()) return;
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  Text text = view_.Caption(*field);
  if (isExponentForm(text)) text = zeroTextOf(*field);
  if ((text == kZeroText && *field != Ctl::lblHhmmss) || text == kZeroTime) text.clear();
  pressFlash(*button, [&] {
    text.push_back(static_cast<char16_t>(u'0' + Index));
    view_.setCaption(*field, text);
  });
  moveFocusToSum();
}

void frmMain::btnDecimalpoint_Click() {
  const Step step(*this);
  if (showsNegative()) return;
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  Text text = view_.Caption(*field);
  if (isExponentForm(text)) text = zeroTextOf(*field);
  pressFlash(Ctl::btnDecimalpoint, [&] { view_.setCaption(*field, text + u","); });
  moveFocusToSum();
}

void frmMain::btnDoublepoint_Click() {
  const Step step(*this);
  if (showsNegative()) return;
  pressFlash(Ctl::btnDoublepoint, [&] { view_.setCaption(Ctl::lblHhmmss, view_.Caption(Ctl::lblHhmmss) + u":"); });
}

void frmMain::btnBack_Click() {
  const Step step(*this);
  if (showsNegative()) return;
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  Text text = view_.Caption(*field);
  if (text.size() > 1 && !isExponentForm(text)) {
    // A character outside the BMP is two code units; remove it whole.
    std::size_t cut = 1;
    if (text.size() >= 2 && text.back() >= 0xDC00 && text.back() < 0xE000 && text[text.size() - 2] >= 0xD800 &&
        text[text.size() - 2] < 0xDC00)
      cut = 2;
    text.resize(text.size() - cut);
    if (text.empty()) text = kZeroText;
    view_.setCaption(*field, text);
    return;
  }
  view_.setCaption(*field, kZeroText);
  if (*field == Ctl::lblHhmmss) view_.setCaption(*field, kZeroTime);
}

void frmMain::btnClear_Click() {
  const Step step(*this);
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  view_.setCaption(*field, kZeroText);
  if (*field == Ctl::lblHhmmss) view_.setCaption(Ctl::lblHhmmss, kZeroTime);
}

// ---- unit step and field step ---------------------------------------------

double frmMain::switchUnit(UnitId id, double seconds) {
  caculate& c = calc();
  switch (id) {
    case UnitId::Second:
      return c.caculateseconds(seconds, strUniton, blnDisplaychange);
    case UnitId::Minute:
      return c.caculateMinute(seconds, strUniton, blnDisplaychange);
    case UnitId::Hour:
      return c.caculateHours(seconds, strUniton);
    case UnitId::Day:
      return c.caculateDays(seconds, strUniton);
    case UnitId::Week:
      return c.caculateWeeks(seconds, strUniton);
    case UnitId::Month:
      return c.caculateMonth(seconds, strUniton);
    case UnitId::Year:
      return c.caculateYears(seconds, strUniton);
  }
  return seconds;
}

std::optional<double> frmMain::decimalFieldSeconds(const Unit& u) {
  const Text text = view_.Caption(Ctl::lblInputDecimal);
  const auto value = readNumber(text);
  if (!value) {
    if (calc().Decimalpointcontrol(text) != kTrue) view_.MsgBox(kTooManyCommas, kWarningTitle);
    return std::nullopt;
  }
  const double seconds = toSeconds(*value, u);
  if (!std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

void frmMain::btnUnit_Click() {
  const Step step(*this);
  if (showsNegative()) return;
  const Text code = strUniton;
  const Unit* u = findUnit(code);
  if (!u) return;
  const auto seconds = decimalFieldSeconds(*u);
  if (!seconds) return;
  dblSeconds = *seconds;
  calc().caculateHHmmss(roundHalfEven(dblSeconds));
  if (blnDisplaychange != kFalse) return;
  const double shown = switchUnit(u->next, dblSeconds);
  view_.setCaption(Ctl::lblInputDecimal, writeNumber(shown));
}

void frmMain::btnTab_Click() {
  const Step step(*this);
  // Leaving the result text behind would strand it where no operation can
  // read it; only clearing gets out of it.
  if (showsNegative()) return;
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;

  switch (*field) {
    case Ctl::lblInputDecimal: {
      // The nested unit step must not fail halfway through the move.
      if (const Unit* u = findUnit(strUniton); u && !decimalFieldSeconds(*u)) return;
      view_.setBackColor(Ctl::lblInputDecimal, kButtonFace);
      view_.setBackColor(Ctl::lblYears, kWindowBackground);
      view_.setBackColor(Ctl::lblUnit, kButtonFace);
      for (Ctl c : kIndicators) view_.setBackColor(c, kButtonFace);
      calc().Keylock(kCountFieldPattern);
      blnDisplaychange = kTrue;
      btnUnit_Click();
      blnDisplaychange = kFalse;
      return;
    }
    case Ctl::lblYears:
    case Ctl::lblMonths:
    case Ctl::lblWeeks: {
      const Ctl next = *field == Ctl::lblYears    ? Ctl::lblMonths
                       : *field == Ctl::lblMonths ? Ctl::lblWeeks
                                                  : Ctl::lblDays;
      view_.setBackColor(*field, kButtonFace);
      view_.setBackColor(next, kWindowBackground);
      calc().Keylock(kCountFieldPattern);
      return;
    }
    case Ctl::lblDays:
      view_.setBackColor(Ctl::lblDays, kButtonFace);
      view_.setBackColor(Ctl::lblHhmmss, kWindowBackground);
      calc().Keylock(kTimeFieldPattern);
      return;
    case Ctl::lblHhmmss: {
      if (calc().IsTime(view_.Caption(Ctl::lblHhmmss)) != kTrue) {
        view_.MsgBox(kNotATime, kWarningTitle);
        return;
      }
      const auto seconds = calc().fieldsinseconds();
      if (!seconds) return;
      view_.setBackColor(Ctl::lblHhmmss, kButtonFace);
      view_.setBackColor(Ctl::lblInputDecimal, kWindowBackground);
      dblSeconds = *seconds;
      for (Ctl c : kIndicators) view_.setBackColor(c, kWindowBackground);
      view_.setCaption(Ctl::lblInputDecimal, writeNumber(calc().caculateDecimal(dblSeconds, strUniton)));
      view_.setBackColor(Ctl::lblUnit, kWindowBackground);
      calc().Keylock(kDecimalUnitPattern);
      return;
    }
    default:
      return;
  }
}

// ---- addition, subtraction and result -------------------------------------

std::optional<frmMain::Operand> frmMain::readOperand() {
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return std::nullopt;
  if (isTimeField(*field)) {
    if (calc().IsTime(view_.Caption(Ctl::lblHhmmss)) != kTrue) {
      view_.MsgBox(kNotATime, kWarningTitle);
      return std::nullopt;
    }
    const auto seconds = calc().fieldsinseconds();
    if (!seconds) return std::nullopt;
    return Operand{*seconds, *field, true};
  }
  if (calc().Decimalpointcontrol(view_.Caption(Ctl::lblInputDecimal)) != kTrue) {
    view_.MsgBox(kTooManyCommas, kWarningTitle);
    return std::nullopt;
  }
  const auto seconds = calc().caculateseconds2(*field, strUniton);
  if (!seconds) return std::nullopt;
  return Operand{*seconds, *field, false};
}

std::optional<double> frmMain::applyPending(double v) const {
  double result = v;
  if (strOperator == kOperatorPlus)
    result = v + dblSeconds1;
  else if (strOperator == kOperatorMinus)
    result = dblSeconds1 - v;
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

void frmMain::btnOperat_Click(std::int16_t Index) {
  const Step step(*this, Index == 1 ? Recorded::Plus : Recorded::Minus);
  const auto operand = readOperand();
  if (!operand) return;
  const auto accumulator = applyPending(operand->seconds);
  if (!accumulator) return;
  dblSeconds = operand->seconds;
  if (operand->fromTimeFields)
    for (Ctl c : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays}) view_.setCaption(c, kZeroText);
  view_.setCaption(operand->field, kZeroText);
  view_.setCaption(Ctl::lblHhmmss, kZeroTime);
  dblSeconds1 = *accumulator;
  strOperator = Index == 1 ? kOperatorPlus : kOperatorMinus;
}

void frmMain::btnSum_Click() {
  const Step step(*this, Recorded::Sum);
  const auto operand = readOperand();
  if (!operand) return;
  const auto accumulator = applyPending(operand->seconds);
  if (!accumulator) return;
  dblSeconds = operand->seconds;
  dblSeconds1 = *accumulator;
  if (!(dblSeconds1 >= 0)) {
    view_.setCaption(operand->field, kNegativeTime);
    calc().Keylock(kNegativeResultPattern);
    return;
  }
  strOperator.clear();
  blnDisplaychange = kTrue;
  if (const Unit* u = findUnit(strUniton))
    view_.setCaption(Ctl::lblInputDecimal, writeNumber(switchUnit(u->id, dblSeconds1)));
  blnDisplaychange = kFalse;
  calc().caculateHHmmss(dblSeconds1);
}

// ---- clipboard --------------------------------------------------------------

void frmMain::mnueditcopy_Click() {
  const Step step(*this);
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  view_.ClipboardClear();
  view_.ClipboardSetText(view_.Caption(*field));
}

void frmMain::mnueditpaste_Click() {
  const Step step(*this);
  const Text clip = view_.ClipboardGetText();
  if (view_.ClipboardAnswered() != kTrue) {
    view_.MsgBox(kClipboardNoAnswer, kWarningTitle);
    return;
  }
  pasteText(clip);
}

void frmMain::pasteText(TextView clip) {
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  const TextView text = trimmed(clip);
  if (text.size() > kMaxPasteLength) return;
  if (*field == Ctl::lblHhmmss) {
    if (calc().IsTime(Text(text)) != kTrue) return;
  } else {
    if (!isNumeric(text)) return;
    if (view_.Visible(Ctl::lblASecond) == kTrue && text.find(u',') != TextView::npos) return;
  }
  view_.setCaption(*field, text);
}

void frmMain::mnueditpasteduration_Click() {
  const Step step(*this);
  // A negative result locks the keypad until "CE"; nothing is entered over it.
  if (showsNegative()) return;
  std::optional<Ctl> field;
  calc().controlControl(field);
  if (!field) return;
  const Unit* u = findUnit(strUniton);
  if (!u) return;
  const Text clip = view_.ClipboardGetText();
  if (view_.ClipboardAnswered() != kTrue) {
    view_.MsgBox(kClipboardNoAnswer, kWarningTitle);
    return;
  }
  const auto seconds = parseDuration(clip, *u);
  if (!seconds) {
    view_.MsgBox(kNotADuration, kWarningTitle);
    return;
  }
  // Written as the program writes these fields itself, so the next step reads
  // the value back as if it had been typed.
  if (isTimeField(*field))
    calc().caculateHHmmss(*seconds);
  else
    view_.setCaption(Ctl::lblInputDecimal, writeNumber(fromSeconds(*seconds, *u)));
}

// ---- help and information ---------------------------------------------------

void frmMain::mnuhelphelp_Click() {
  const Step step(*this);
  helper().HTMLHelp_ShowTopic(Text());
}

void frmMain::mnuinfo_Click() {
  const Step step(*this);
  view_.ShowInfoModal();
}

// ---- keyboard ---------------------------------------------------------------

void frmMain::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {
  const Step step(*this);
  caculate& c = calc();
  auto highlighted = [this](Ctl f) { return view_.BackColor(f) == kWindowBackground; };

  // Key filter: swallow what the input field does not take.
  if (highlighted(Ctl::lblInputDecimal)) {
    if (strUniton == unit(UnitId::Second).code)
      c.Keycodecontrol(KeyCode, Shift, kDecimalSecondsAllowPattern);
    else
      c.Keycodecontrol(KeyCode, Shift, kDecimalUnitAllowPattern);
  }
  for (Ctl f : {Ctl::lblYears, Ctl::lblMonths, Ctl::lblWeeks, Ctl::lblDays})
    if (highlighted(f)) c.Keycodecontrol(KeyCode, Shift, kCountFieldAllowPattern);
  if (highlighted(Ctl::lblHhmmss)) c.Keycodecontrol(KeyCode, Shift, kTimeFieldAllowPattern);

  // Key table: the same handlers the buttons run, whether or not enabled.
  auto digit = [this](int d) {
    const Ctl button = *btnLetter(d);
    if (view_.Enabled(button) == kTrue) view_.SetFocus(button);
    btnLetter_Click(static_cast<std::int16_t>(d));
  };
  const std::int16_t code = KeyCode;
  if (code >= vk::Numpad0 && code <= vk::Numpad9)
    digit(code - vk::Numpad0);
  else if (code >= vk::Digit0 && code <= vk::Digit9)
    digit(code - vk::Digit0);
  else if (code == vk::Escape)
    btnClearext_Click();
  else if (code == vk::F2)
    btnUnit_Click();
  else if (code == vk::Comma || code == vk::Decimal)
    btnDecimalpoint_Click();
  else if (code == vk::Delete)
    btnClear_Click();
  else if (code == vk::Back)
    btnBack_Click();
  else if (code == vk::Add)
    btnOperat_Click(1);
  else if (code == vk::Subtract)
    btnOperat_Click(2);
  else if (code == vk::Separator)
    btnSum_Click();
  else if (code == vk::Tab)
    btnTab_Click();
  else if (code == vk::Shift && Shift == kShiftMask)
    btnDoublepoint_Click();
  else if (code == vk::F1)
    mnuhelphelp_Click();
}

// ---- click routing ------------------------------------------------------------

void frmMain::click(Ctl c) {
  const Step step(*this);
  switch (c) {
    case Ctl::btnUnit:
      return btnUnit_Click();
    case Ctl::btnClear:
      return btnClear_Click();
    case Ctl::btnClearext:
      return btnClearext_Click();
    case Ctl::btnDoublepoint:
      return btnDoublepoint_Click();
    case Ctl::btnBack:
      return btnBack_Click();
    case Ctl::btnOperat1:
      return btnOperat_Click(1);
    case Ctl::btnOperat2:
      return btnOperat_Click(2);
    case Ctl::btnSum:
      return btnSum_Click();
    case Ctl::btnDecimalpoint:
      return btnDecimalpoint_Click();
    case Ctl::btnTab:
      return btnTab_Click();
    default:
      if (c >= Ctl::btnLetter0 && c <= Ctl::btnLetter9)
        return btnLetter_Click(
            static_cast<std::int16_t>(static_cast<std::size_t>(c) - static_cast<std::size_t>(Ctl::btnLetter0)));
      return;  // labels and frames react to nothing
  }
}

}  // namespace tivaro
