// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include <cmath>
#include <utility>

#include "entry.h"
#include "time/breakdown.h"
#include "time/durationtext.h"
#include "time/exact.h"
#include "time/units.h"

namespace tivaro {
namespace {

bool isTimeField(Ctl c) {
  return c == Ctl::lblYears || c == Ctl::lblMonths || c == Ctl::lblWeeks || c == Ctl::lblDays || c == Ctl::lblHhmmss;
}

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
  stepWarning_ = text;
  render();
  view_.MsgBox(text, kWarningTitle);
}

bool frmMain::exact(double seconds) {
  if (isExactSeconds(seconds)) return true;
  warn(kTooLarge);
  return false;
}

help& frmMain::helper() {
  if (!help1) help1 = std::make_unique<help>(services_);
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
  const Step step(*this, Recorded::ClearAll);
  state_.dblSeconds = 0;
  state_.dblSeconds1 = 0;
  state_.pending = Operator::None;
  state_.resultShown = false;
  state_.scale = Scale::None;
  state_.dblTerm = 0;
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

void frmMain::startNewValue() {
  if (!std::exchange(state_.resultShown, false)) return;
  // As "+" leaves the fields for the next operand.
  const Ctl field = inputField();
  if (isTimeField(field))
    for (const CountField& f : kCountFields) state_.setText(f.field, kZeroText);
  state_.setText(field, zeroTextOf(field));
  state_.setText(Ctl::lblHhmmss, kZeroTime);
}

void frmMain::btnLetter_Click(std::int16_t Index) {
  const Step step(*this);
  const auto button = btnLetter(Index);
  if (!button || state_.showsNegative()) return;
  startNewValue();
  const Ctl field = inputField();
  FieldEntry entry(state_.text(field), field, state_.factorEntry());
  if (!entry.appendDigit(Index)) return refuse(Refusal::FieldFull);
  pressFlash(*button, [&] { state_.setText(field, entry.text()); });
  moveFocusToSum();
}

void frmMain::btnDecimalpoint_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  startNewValue();
  const Ctl field = inputField();
  FieldEntry entry(state_.text(field), field, state_.factorEntry());
  if (!entry.appendComma()) return refuse(Refusal::FieldFull);
  pressFlash(Ctl::btnDecimalpoint, [&] { state_.setText(field, entry.text()); });
  moveFocusToSum();
}

void frmMain::btnDoublepoint_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  FieldEntry entry(state_.text(Ctl::lblHhmmss), Ctl::lblHhmmss, state_.factorEntry());
  if (!entry.appendColon()) return refuse(Refusal::FieldFull);
  pressFlash(Ctl::btnDoublepoint, [&] { state_.setText(Ctl::lblHhmmss, entry.text()); });
}

void frmMain::btnBack_Click() {
  const Step step(*this);
  if (state_.showsNegative()) return;
  const Ctl field = inputField();
  FieldEntry entry(state_.text(field), field, state_.factorEntry());
  entry.backspace();
  state_.setText(field, entry.text());
}

void frmMain::btnClear_Click() {
  const Step step(*this);
  state_.setText(inputField(), state_.inputZeroText());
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
  if (!std::isfinite(seconds) || !exact(seconds)) return std::nullopt;
  return seconds;
}

void frmMain::btnUnit_Click() {
  const Step step(*this);
  // A factor is no value in a unit.
  if (state_.showsNegative() || state_.factorEntry()) return;
  const Unit* u = state_.unit();
  if (!u) return;
  const auto seconds = decimalFieldSeconds(*u);
  if (!seconds) return;
  const WindowState before = state_;
  state_.dblSeconds = *seconds;
  calc().caculateHHmmss(roundHalfEven(state_.dblSeconds));
  if (state_.blnDisplaychange != kFalse) return;
  const double shown = switchUnit(u->next, state_.dblSeconds);
  const auto text = exactDecimalText(shown, unit(u->next), state_.dblSeconds);
  if (!text) {
    state_ = before;
    warn(kTooLarge);
    return;
  }
  state_.setText(Ctl::lblInputDecimal, *text);
}

void frmMain::btnTab_Click() {
  const Step step(*this);
  // Leaving the result text behind would strand it where no operation can
  // read it; only clearing gets out of it. A factor stays where it is typed.
  if (state_.showsNegative() || state_.factorEntry()) return;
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
      if (!seconds || !exact(*seconds)) return;
      const Unit* u = state_.unit();
      const auto text =
          u ? exactDecimalText(calc().caculateDecimal(*seconds, state_.strUniton), *u, *seconds) : Text(kZeroText);
      if (!text) {
        warn(kTooLarge);
        return;
      }
      state_.input = Ctl::lblInputDecimal;
      state_.dblSeconds = *seconds;
      state_.setText(Ctl::lblInputDecimal, *text);
      // Back in the decimal field its unit's pattern holds, as for its keys:
      // whole seconds take no comma.
      calc().Keylock(fieldLockPattern(Ctl::lblInputDecimal, state_.strUniton));
      return;
    }
    default:
      return;
  }
}

// ---- addition, subtraction and result -------------------------------------

std::optional<frmMain::Operand> frmMain::readOperand() {
  const Ctl field = inputField();
  if (state_.factorEntry()) {
    const auto term = scaledTerm();
    if (!term) return std::nullopt;
    // The finished duration to the second: halves away from zero, as a
    // product is written, where an entered value's reading rounds to even.
    return Operand{std::round(*term), field, false};
  }
  if (isTimeField(field)) {
    if (calc().IsTime(state_.text(Ctl::lblHhmmss)) != kTrue) {
      warn(kNotATime);
      return std::nullopt;
    }
    const auto seconds = calc().fieldsinseconds();
    if (!seconds || !exact(*seconds)) return std::nullopt;
    return Operand{*seconds, field, true};
  }
  if (calc().Decimalpointcontrol(state_.text(Ctl::lblInputDecimal)) != kTrue) {
    warn(kTooManyCommas);
    return std::nullopt;
  }
  const auto seconds = calc().caculateseconds2(field, state_.strUniton);
  if (!seconds || !exact(*seconds)) return std::nullopt;
  return Operand{*seconds, field, false};
}

std::optional<double> frmMain::applyPending(double v) {
  double result = v;
  if (state_.pending == Operator::Plus)
    result = v + state_.dblSeconds1;
  else if (state_.pending == Operator::Minus)
    result = state_.dblSeconds1 - v;
  if (!exact(result)) return std::nullopt;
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
  state_.scale = Scale::None;
  state_.dblTerm = 0;
}

// ---- multiplication and division ------------------------------------------

std::optional<double> frmMain::scaledTerm() {
  // Two commas or no number at all: the decimal field's reading warning.
  const auto factor = readNumber(state_.inputText());
  if (!factor) {
    warn(kTooManyCommas);
    return std::nullopt;
  }
  if (state_.scale == Scale::Divide && *factor == 0) {
    warn(kDivisionByZero);
    return std::nullopt;
  }
  const double term = state_.scale == Scale::Divide ? state_.dblTerm / *factor : state_.dblTerm * *factor;
  if (!exact(std::round(term))) return std::nullopt;
  return term;
}

void frmMain::btnScale_Click(Scale next) {
  const Step step(*this, next == Scale::Divide ? Recorded::Divide : Recorded::Times);
  const Ctl field = inputField();
  double term = 0;
  if (state_.factorEntry()) {
    // A chain: the factor entered applies to the duration so far.
    const auto scaled = scaledTerm();
    if (!scaled) return;
    term = *scaled;
  } else {
    const auto operand = readOperand();
    if (!operand) return;
    term = operand->seconds;
    state_.dblSeconds = operand->seconds;
    if (operand->fromTimeFields)
      for (const CountField& f : kCountFields) state_.setText(f.field, kZeroText);
    state_.setText(Ctl::lblHhmmss, kZeroTime);
  }
  state_.dblTerm = term;
  state_.scale = next;
  state_.setText(field, kZeroText);  // in the time field too: a factor is a plain number
}

void frmMain::btnSum_Click() {
  const Step step(*this, Recorded::Sum);
  const WindowState before = state_;
  const auto operand = readOperand();
  if (!operand) return;
  const auto accumulator = applyPending(operand->seconds);
  if (!accumulator) return;
  state_.dblSeconds = operand->seconds;
  state_.dblSeconds1 = *accumulator;
  state_.scale = Scale::None;
  state_.dblTerm = 0;
  if (!(state_.dblSeconds1 >= 0)) {
    state_.setText(operand->field, kNegativeTime);
    calc().Keylock(kNegativeResultPattern);
    return;
  }
  // The result in the current unit: a text that reads back to it, or nothing changes.
  state_.pending = Operator::None;
  state_.blnDisplaychange = kTrue;
  if (const Unit* u = state_.unit()) {
    const auto text = exactDecimalText(switchUnit(u->id, state_.dblSeconds1), *u, state_.dblSeconds1);
    if (!text) {
      state_ = before;
      warn(kTooLarge);
      return;
    }
    state_.setText(Ctl::lblInputDecimal, *text);
  }
  state_.blnDisplaychange = kFalse;
  calc().caculateHHmmss(state_.dblSeconds1);
  state_.resultShown = true;
}

// ---- clipboard --------------------------------------------------------------

void frmMain::mnueditcopy_Click() {
  const Step step(*this);
  const Ctl field = inputField();
  services_.ClipboardClear();
  services_.ClipboardSetText(state_.text(field));
}

void frmMain::mnueditpaste_Click() {
  const Step step(*this);
  const ClipboardContent clip = services_.ClipboardGetText(kFieldClipboardBytes);
  if (!clip.answered) {
    warn(kClipboardNoAnswer);
    return;
  }
  // Pasted as if typed: Enter then gives the result.
  if (pasteText(clip.text))
    moveFocusToSum();
  else
    refuse(Refusal::PasteDoesNotFit);
}

bool frmMain::pasteText(TextView clip) {
  const Ctl field = inputField();
  const PasteCheck check = state_.factorEntry() ? checkFactorPaste(clip) : checkPaste(clip, field, state_.unit());
  if (check.verdict == PasteVerdict::TooLarge) warn(kTooLarge);
  if (check.verdict != PasteVerdict::Fits) return false;
  state_.setText(field, check.text);
  return true;
}

void frmMain::mnueditpasteduration_Click() {
  const Step step(*this);
  // A negative result locks the keypad until "CE"; nothing is entered over it.
  // A factor is no duration.
  if (state_.showsNegative() || state_.factorEntry()) return;
  const Unit* u = state_.unit();
  if (!u) return;
  const ClipboardContent clip = services_.ClipboardGetText(kFieldClipboardBytes);
  if (!clip.answered) {
    warn(kClipboardNoAnswer);
    return;
  }
  bool tooLarge = false;
  const auto seconds = parseDuration(clip.text, *u, &tooLarge);
  if (!seconds) {
    warn(tooLarge ? kTooLarge : kNotADuration);
    return;
  }
  // The reading made sure the fields can hold it.
  putDuration(state_, *seconds, *u);
  moveFocusToSum();
}

// ---- help and information ---------------------------------------------------

void frmMain::mnuhelphelp_Click() {
  const Step step(*this);
  helper().HTMLHelp_ShowTopic(Text());
}

void frmMain::mnuinfo_Click() {
  const Step step(*this);
  render();
  services_.ShowInfoModal();
}

// ---- the command stream --------------------------------------------------------

void frmMain::dispatch(Command c) {
  if (const auto d = digitOf(c)) return btnLetter_Click(static_cast<std::int16_t>(*d));
  switch (c) {
    case Command::Comma:
      return btnDecimalpoint_Click();
    case Command::Colon:
      return btnDoublepoint_Click();
    case Command::Back:
      return btnBack_Click();
    case Command::Clear:
      return btnClear_Click();
    case Command::ClearAll:
      return btnClearext_Click();
    case Command::UnitStep:
      return btnUnit_Click();
    case Command::FieldStep:
      return btnTab_Click();
    case Command::Plus:
      return btnOperat_Click(1);
    case Command::Minus:
      return btnOperat_Click(2);
    case Command::Multiply:
      return btnScale_Click(Scale::Times);
    case Command::Divide:
      return btnScale_Click(Scale::Divide);
    case Command::Result:
      return btnSum_Click();
    case Command::Copy:
      return mnueditcopy_Click();
    case Command::Paste:
      return mnueditpaste_Click();
    case Command::PasteDuration:
      return mnueditpasteduration_Click();
    case Command::PasteSum:
      return mnueditpastesum_Click();
    case Command::History:
      return services_.ShowHistory();
    case Command::Help:
      return mnuhelphelp_Click();
    case Command::Info:
      return mnuinfo_Click();
    default:
      return;  // the digits above; undo and redo run outside a step
  }
}

Outcome frmMain::run(Command c) {
  Outcome out{c, speechOf(c)};
  if (c == Command::Undo || c == Command::Redo) {
    out.changed = c == Command::Undo ? undoStep() : redoStep();
    out.spoken = spokenWords(out, state_);
    return out;
  }
  const bool negative = state_.showsNegative();
  out = asStep(out, [&] { dispatch(c); });
  // Under "Negative Zeit" only C and CE go on: said once for each lock.
  if (negative && !out.changed && !out.warning && lockedByNegative(c) && !std::exchange(negativeTold_, true)) {
    out.refusal = Refusal::NegativeLocked;
    out.spoken = spokenWords(out, state_);
  }
  if (!state_.showsNegative()) negativeTold_ = false;
  return out;
}

bool frmMain::lockedByNegative(Command c) {
  switch (c) {
    case Command::Clear:
    case Command::ClearAll:
    case Command::Copy:
    case Command::Undo:
    case Command::Redo:
    case Command::History:
    case Command::Help:
    case Command::Info:
      return false;
    default:
      return true;
  }
}

std::optional<Outcome> frmMain::swallowed(std::int16_t keyCode, std::int16_t shift) {
  const auto command = commandOfKey(keyCode, shift);
  if (!command || (*command != Command::Comma && *command != Command::Colon)) return std::nullopt;
  Outcome out(*command, Speech::None);
  const Ctl field = inputField();
  if (*command == Command::Colon)
    out.refusal = Refusal::ColonOutsideTime;
  else
    out.refusal = field == Ctl::lblInputDecimal ? Refusal::CommaInSeconds : Refusal::CommaInTimeFields;
  out.spoken = spokenWords(out, state_);
  return out;
}

std::optional<Outcome> frmMain::click(Ctl c) {
  const auto command = commandOfControl(c);
  if (!command) return std::nullopt;  // labels and frames react to nothing
  return run(*command);
}

std::optional<Outcome> frmMain::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {
  // Key filter: swallow what the input field does not take, by the key lock
  // pattern of that field (not the lock in force); a factor, whichever field
  // takes it, by the factor's.
  const std::int16_t pressed = KeyCode;
  const KeyPattern field = state_.factorEntry() ? kFactorPattern : fieldLockPattern(inputField(), state_.strUniton);
  calc().Keycodecontrol(KeyCode, Shift, allowedKeys(field));
  if (KeyCode == 0 && pressed != 0) return swallowed(pressed, Shift);
  const auto command = commandOfKey(KeyCode, Shift);
  if (!command) return std::nullopt;
  // The handlers the buttons run, whether or not enabled; a digit key puts
  // the focus on its button first, where it can.
  for (const KeyRow& row : keyTable())
    if (row.focusButton && KeyCode >= row.first && KeyCode <= row.last) {
      const Ctl button = *buttonOf(*command);
      if (state_.enabled(button) == kTrue) {
        render();
        view_.SetFocus(button);
      }
    }
  return run(*command);
}

}  // namespace tivaro
