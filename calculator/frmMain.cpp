// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include <cmath>

#include "time/breakdown.h"
#include "time/durationtext.h"
#include "time/units.h"

namespace tivaro {
namespace {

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

}  // namespace

caculate& frmMain::calc() {
  if (!caculate1) caculate1 = std::make_unique<caculate>(state_);
  return *caculate1;
}

Ctl frmMain::inputField() {
  std::optional<Ctl> field;
  calc().controlControl(field);
  return field.value_or(Ctl::lblInputDecimal);
}

void frmMain::warn(const char16_t* text) {
  render();
  view_.MsgBox(text, kWarningTitle);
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
  state_.strUniton = unit(UnitId::Second).code;
  calc().Keylock(kDecimalSecondsPattern);
  render();
}

void frmMain::Unload() {
  caculate1.reset();
  help1.reset();
}

void frmMain::btnClearext_Click() {
  const Step step(*this);
  state_.dblSeconds = 0;
  state_.dblSeconds1 = 0;
  state_.pending = Operator::None;
  for (Ctl c : kFields) state_.setText(c, zeroTextOf(c));
  // The highlight back on the decimal field, and with it on the unit panel.
  state_.input = Ctl::lblInputDecimal;
  state_.strUniton = unit(UnitId::Second).code;
  calc().Keylock(kDecimalSecondsPattern);
  calc().Displaylock(state_.strUniton);
}

// ---- entry editing ------------------------------------------------------

// The flash is shown, not kept: the button shows it while its edit reaches
// the view.
void frmMain::pressFlash(Ctl button, auto&& edit) {
  const Color face = state_.backColor(button);
  view_.setBackColor(button, face + kPressFlashOffset);
  edit();
  render();
  view_.setBackColor(button, face);
}

void frmMain::moveFocusToSum() {
  // "=" is disabled only after a negative result; the focus then stays.
  if (state_.enabled(Ctl::btnSum) != kTrue) return;
  render();
  view_.SetFocus(Ctl::btnSum);
}

void frmMain::btnLetter_Click(std::int16_t Index) {
  const Step step(*this);
  const auto button = btnLetter(Index);
  if (!button || state_.showsNegative()) return;
  const Ctl field = inputField();
  Text text = state_.text(field);
  if (isExponentForm(text)) text = zeroTextOf(field);
  if ((text == kZeroText && field != Ctl::lblHhmmss) || text == kZeroTime) text.clear();
  pressFlash(*button, [&] {
    text.push_back(static_cast<char16_t>(u'0' + Index));
    state_.setText(field, text);
  });
  moveFocusToSum();
}

void frmMain::btnDecimalpoint_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  const Ctl field = inputField();
  Text text = state_.text(field);
  if (isExponentForm(text)) text = zeroTextOf(field);
  pressFlash(Ctl::btnDecimalpoint, [&] { state_.setText(field, text + u","); });
  moveFocusToSum();
}

void frmMain::btnDoublepoint_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  pressFlash(Ctl::btnDoublepoint, [&] { state_.setText(Ctl::lblHhmmss, state_.text(Ctl::lblHhmmss) + u":"); });
}

void frmMain::btnBack_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  const Ctl field = inputField();
  Text text = state_.text(field);
  if (text.size() > 1 && !isExponentForm(text)) {
    // A character outside the BMP is two code units; remove it whole.
    std::size_t cut = 1;
    if (text.size() >= 2 && text.back() >= 0xDC00 && text.back() < 0xE000 && text[text.size() - 2] >= 0xD800 &&
        text[text.size() - 2] < 0xDC00)
      cut = 2;
    text.resize(text.size() - cut);
    if (text.empty()) text = kZeroText;
    state_.setText(field, text);
    return;
  }
  state_.setText(field, zeroTextOf(field));
}

void frmMain::btnClear_Click() {
  const Step step(*this);
  const Ctl field = inputField();
  state_.setText(field, zeroTextOf(field));
}

// ---- unit step and field step ---------------------------------------------

double frmMain::switchUnit(UnitId id, double seconds) {
  caculate& c = calc();
  switch (id) {
    case UnitId::Second:
      return c.caculateseconds(seconds, state_.strUniton, state_.blnDisplaychange);
    case UnitId::Minute:
      return c.caculateMinute(seconds, state_.strUniton, state_.blnDisplaychange);
    case UnitId::Hour:
      return c.caculateHours(seconds, state_.strUniton);
    case UnitId::Day:
      return c.caculateDays(seconds, state_.strUniton);
    case UnitId::Week:
      return c.caculateWeeks(seconds, state_.strUniton);
    case UnitId::Month:
      return c.caculateMonth(seconds, state_.strUniton);
    case UnitId::Year:
      return c.caculateYears(seconds, state_.strUniton);
  }
  return seconds;
}

std::optional<double> frmMain::decimalFieldSeconds(const Unit& u) {
  const Text& text = state_.text(Ctl::lblInputDecimal);
  const auto value = readNumber(text);
  if (!value) {
    if (calc().Decimalpointcontrol(text) != kTrue) warn(kTooManyCommas);
    return std::nullopt;
  }
  const double seconds = toSeconds(*value, u);
  if (!std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

void frmMain::btnUnit_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  const Unit* u = state_.unit();
  if (!u) return;
  const auto seconds = decimalFieldSeconds(*u);
  if (!seconds) return;
  state_.dblSeconds = *seconds;
  calc().caculateHHmmss(roundHalfEven(state_.dblSeconds));
  if (state_.blnDisplaychange != kFalse) return;
  const double shown = switchUnit(u->next, state_.dblSeconds);
  state_.setText(Ctl::lblInputDecimal, writeNumber(shown));
}

void frmMain::btnTab_Click() {
  const Step step(*this);
  // Leaving the result text behind would strand it where no operation can
  // read it; only clearing gets out of it.
  if (state_.showsNegative()) return;
  const Ctl field = inputField();

  // The highlight moves on; the unit panel shows it while the decimal field has it.
  switch (field) {
    case Ctl::lblInputDecimal: {
      // The nested unit step must not fail halfway through the move.
      if (const Unit* u = state_.unit(); u && !decimalFieldSeconds(*u)) return;
      state_.input = Ctl::lblYears;
      calc().Keylock(fieldLockPattern(Ctl::lblYears, state_.strUniton));
      state_.blnDisplaychange = kTrue;
      btnUnit_Click();
      state_.blnDisplaychange = kFalse;
      return;
    }
    case Ctl::lblYears:
    case Ctl::lblMonths:
    case Ctl::lblWeeks:
    case Ctl::lblDays: {
      const Ctl next = kFields[WindowState::fieldIndex(field) + 1];
      state_.input = next;
      calc().Keylock(fieldLockPattern(next, state_.strUniton));
      return;
    }
    case Ctl::lblHhmmss: {
      if (calc().IsTime(state_.text(Ctl::lblHhmmss)) != kTrue) {
        warn(kNotATime);
        return;
      }
      const auto seconds = calc().fieldsinseconds();
      if (!seconds) return;
      state_.input = Ctl::lblInputDecimal;
      state_.dblSeconds = *seconds;
      state_.setText(Ctl::lblInputDecimal, writeNumber(calc().caculateDecimal(state_.dblSeconds, state_.strUniton)));
      // Back in the decimal field the comma is open whatever the unit.
      calc().Keylock(kDecimalUnitPattern);
      return;
    }
    default:
      return;
  }
}

// ---- addition, subtraction and result -------------------------------------

std::optional<frmMain::Operand> frmMain::readOperand() {
  const Ctl field = inputField();
  if (isTimeField(field)) {
    if (calc().IsTime(state_.text(Ctl::lblHhmmss)) != kTrue) {
      warn(kNotATime);
      return std::nullopt;
    }
    const auto seconds = calc().fieldsinseconds();
    if (!seconds) return std::nullopt;
    return Operand{*seconds, field, true};
  }
  if (calc().Decimalpointcontrol(state_.text(Ctl::lblInputDecimal)) != kTrue) {
    warn(kTooManyCommas);
    return std::nullopt;
  }
  const auto seconds = calc().caculateseconds2(field, state_.strUniton);
  if (!seconds) return std::nullopt;
  return Operand{*seconds, field, false};
}

std::optional<double> frmMain::applyPending(double v) const {
  double result = v;
  if (state_.pending == Operator::Plus)
    result = v + state_.dblSeconds1;
  else if (state_.pending == Operator::Minus)
    result = state_.dblSeconds1 - v;
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

void frmMain::btnOperat_Click(std::int16_t Index) {
  const Step step(*this, Index == 1 ? Recorded::Plus : Recorded::Minus);
  const auto operand = readOperand();
  if (!operand) return;
  const auto accumulator = applyPending(operand->seconds);
  if (!accumulator) return;
  state_.dblSeconds = operand->seconds;
  if (operand->fromTimeFields)
    for (const CountField& f : kCountFields) state_.setText(f.field, kZeroText);
  state_.setText(operand->field, zeroTextOf(operand->field));
  state_.setText(Ctl::lblHhmmss, kZeroTime);
  state_.dblSeconds1 = *accumulator;
  state_.pending = Index == 1 ? Operator::Plus : Operator::Minus;
}

void frmMain::btnSum_Click() {
  const Step step(*this, Recorded::Sum);
  const auto operand = readOperand();
  if (!operand) return;
  const auto accumulator = applyPending(operand->seconds);
  if (!accumulator) return;
  state_.dblSeconds = operand->seconds;
  state_.dblSeconds1 = *accumulator;
  if (!(state_.dblSeconds1 >= 0)) {
    state_.setText(operand->field, kNegativeTime);
    calc().Keylock(kNegativeResultPattern);
    return;
  }
  state_.pending = Operator::None;
  state_.blnDisplaychange = kTrue;
  if (const Unit* u = state_.unit())
    state_.setText(Ctl::lblInputDecimal, writeNumber(switchUnit(u->id, state_.dblSeconds1)));
  state_.blnDisplaychange = kFalse;
  calc().caculateHHmmss(state_.dblSeconds1);
}

// ---- clipboard --------------------------------------------------------------

void frmMain::mnueditcopy_Click() {
  const Step step(*this);
  const Ctl field = inputField();
  view_.ClipboardClear();
  view_.ClipboardSetText(state_.text(field));
}

void frmMain::mnueditpaste_Click() {
  const Step step(*this);
  const Text clip = view_.ClipboardGetText();
  if (view_.ClipboardAnswered() != kTrue) {
    warn(kClipboardNoAnswer);
    return;
  }
  pasteText(clip);
}

void frmMain::pasteText(TextView clip) {
  const Ctl field = inputField();
  const TextView text = trimmed(clip);
  if (text.size() > kMaxPasteLength) return;
  if (field == Ctl::lblHhmmss) {
    if (calc().IsTime(Text(text)) != kTrue) return;
  } else {
    if (!isNumeric(text)) return;
    // Whole seconds take no comma, in the count fields neither.
    if (state_.strUniton == unit(UnitId::Second).code && text.find(u',') != TextView::npos) return;
  }
  state_.setText(field, text);
}

void frmMain::mnueditpasteduration_Click() {
  const Step step(*this);
  // A negative result locks the keypad until "CE"; nothing is entered over it.
  if (state_.showsNegative()) return;
  const Ctl field = inputField();
  const Unit* u = state_.unit();
  if (!u) return;
  const Text clip = view_.ClipboardGetText();
  if (view_.ClipboardAnswered() != kTrue) {
    warn(kClipboardNoAnswer);
    return;
  }
  const auto seconds = parseDuration(clip, *u);
  if (!seconds) {
    warn(kNotADuration);
    return;
  }
  // Written as the program writes these fields itself, so the next step reads
  // the value back as if it had been typed.
  if (isTimeField(field))
    calc().caculateHHmmss(*seconds);
  else
    state_.setText(Ctl::lblInputDecimal, writeNumber(fromSeconds(*seconds, *u)));
}

// ---- help and information ---------------------------------------------------

void frmMain::mnuhelphelp_Click() {
  const Step step(*this);
  helper().HTMLHelp_ShowTopic(Text());
}

void frmMain::mnuinfo_Click() {
  const Step step(*this);
  render();
  view_.ShowInfoModal();
}

// ---- keyboard ---------------------------------------------------------------

void frmMain::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {
  const Step step(*this);
  // Key filter: swallow what the input field does not take, by the key lock
  // pattern of that field (not the lock in force).
  calc().Keycodecontrol(KeyCode, Shift, allowedKeys(fieldLockPattern(inputField(), state_.strUniton)));

  // Key table: the same handlers the buttons run, whether or not enabled.
  auto digit = [this](int d) {
    const Ctl button = *btnLetter(d);
    if (state_.enabled(button) == kTrue) {
      render();
      view_.SetFocus(button);
    }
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
