#include "shell/keys/keymap.h"

#include <QKeyEvent>

#include "calculator/keycodes.h"

namespace tivaro::shell {
namespace {

// Keypad keys carry Qt::KeypadModifier; a row may ask for it or its absence.
enum class Pad : quint8 { Any, Yes, No };

// A row matches a range of native scan codes (0: any) and a range of Qt keys
// (0: any); the code is that of the first key of the range, counted up along
// whichever range is wider than one key.
struct Row {
  quint32 scanFirst, scanLast;
  int keyFirst, keyLast;
  Pad pad;
  std::int16_t code;
};

// X11 and Wayland keycodes: the evdev code + 8.
constexpr quint32 kScanDigit1 = 10, kScanDigit9 = 18, kScanDigit0 = 19;
constexpr quint32 kScanComma = 59;          // main block, left of the period key
constexpr quint32 kScanKeypadDecimal = 91;  // <KPDL>
// <KPPT>, the extra keypad separator key; old xfree86 keycodes put Henkan
// there, hence its row asks for a keypad key.
constexpr quint32 kScanKeypadComma = 129;

// The first matching row wins. Physical keys come first where the keysym
// depends on the layout or on the modifiers: the digit row (German Shift+1 is
// '!'), the comma key (Shift gives ';' or '<'), the keypad decimal key ('.',
// ',', KP_Decimal or KP_Separator by layout, KP_Delete with NumLock off). The
// rows by Qt key serve every other key and events without a scan code.
constexpr Row kRows[] = {
    {kScanDigit1, kScanDigit9, 0, 0, Pad::Any, vk::Digit1},
    {kScanDigit0, kScanDigit0, 0, 0, Pad::Any, vk::Digit0},
    {kScanComma, kScanComma, 0, 0, Pad::Any, vk::Comma},
    {kScanKeypadDecimal, kScanKeypadDecimal, Qt::Key_Delete, Qt::Key_Delete, Pad::Any, vk::Delete},
    {kScanKeypadDecimal, kScanKeypadDecimal, 0, 0, Pad::Any, vk::Decimal},
    {kScanKeypadComma, kScanKeypadComma, 0, 0, Pad::Yes, vk::Separator},

    {0, 0, Qt::Key_0, Qt::Key_9, Pad::Yes, vk::Numpad0},
    {0, 0, Qt::Key_0, Qt::Key_9, Pad::No, vk::Digit0},
    {0, 0, Qt::Key_Period, Qt::Key_Period, Pad::Yes, vk::Decimal},
    // KP_Separator, which Qt reports as a keypad comma, is in practice the
    // decimal key of a comma layout; without a scan code it is taken as such.
    {0, 0, Qt::Key_Comma, Qt::Key_Comma, Pad::Yes, vk::Decimal},
    {0, 0, Qt::Key_Comma, Qt::Key_Comma, Pad::No, vk::Comma},
    {0, 0, Qt::Key_Plus, Qt::Key_Plus, Pad::Yes, vk::Add},
    {0, 0, Qt::Key_Minus, Qt::Key_Minus, Pad::Yes, vk::Subtract},
    {0, 0, Qt::Key_Delete, Qt::Key_Delete, Pad::Any, vk::Delete},
    {0, 0, Qt::Key_Backspace, Qt::Key_Backspace, Pad::Any, vk::Back},
    {0, 0, Qt::Key_Tab, Qt::Key_Tab, Pad::Any, vk::Tab},
    {0, 0, Qt::Key_Backtab, Qt::Key_Backtab, Pad::Any, vk::Tab},  // Shift+Tab
    {0, 0, Qt::Key_Shift, Qt::Key_Shift, Pad::Any, vk::Shift},
    {0, 0, Qt::Key_Escape, Qt::Key_Escape, Pad::Any, vk::Escape},
    {0, 0, Qt::Key_F1, Qt::Key_F1, Pad::Any, vk::F1},
    {0, 0, Qt::Key_F2, Qt::Key_F2, Pad::Any, vk::F2},
};

}  // namespace

VirtualKey translateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
  VirtualKey out;
  // The press of Shift itself may or may not already carry ShiftModifier;
  // the key reports its own bit, as on the keyboards the codes come from.
  if (modifiers.testFlag(Qt::ShiftModifier) || qtKey == Qt::Key_Shift) out.shift |= kShiftMask;
  if (modifiers.testFlag(Qt::ControlModifier)) out.shift |= kCtrlMask;
  if (modifiers.testFlag(Qt::AltModifier)) out.shift |= kAltMask;

  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  for (const Row& r : kRows) {
    if (r.scanFirst != 0 && (nativeScanCode < r.scanFirst || nativeScanCode > r.scanLast)) continue;
    if (r.keyFirst != 0 && (qtKey < r.keyFirst || qtKey > r.keyLast)) continue;
    if ((r.pad == Pad::Yes && !keypad) || (r.pad == Pad::No && keypad)) continue;
    const int offset = r.scanFirst != r.scanLast ? int(nativeScanCode - r.scanFirst)
                       : r.keyFirst != r.keyLast ? qtKey - r.keyFirst
                                                 : 0;
    out.code = static_cast<std::int16_t>(r.code + offset);
    return out;
  }
  return out;
}

VirtualKey translateKeyEvent(const QKeyEvent& event) {
  return translateKey(event.key(), event.modifiers(), event.nativeScanCode());
}

}  // namespace tivaro::shell
