// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/keys/keymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QKeyEvent>
#include <span>

#include "calculator/keycodes.h"

namespace tivaro::shell {
namespace {

// Keypad keys carry Qt::KeypadModifier; a row may ask for it or its absence.
enum class Pad : quint8 { Any, Yes, No };

// A row matches a range of native scan codes (0: any) and a range of Qt keys
// (0: any); the code is that of the first key of the range, counted up along
// whichever range is wider than one key. Shift marks a key that types the
// colon and so reports the Shift bit itself.
struct Row {
  quint32 scanFirst, scanLast;
  int keyFirst, keyLast;
  Pad pad;
  std::int16_t code;
  bool reportsShift = false;
};

// X11 and Wayland keycodes: the evdev code + 8.
constexpr quint32 kScanKeypadDecimal = 91;  // <KPDL>
// <KPPT>, the extra keypad separator key; old xfree86 keycodes put Henkan
// there, hence its row asks for a keypad key.
constexpr quint32 kScanKeypadComma = 129;

// By what the key types; the first matching row wins. The keypad decimal key
// types '.', ',', KP_Decimal or KP_Separator by layout and is the decimal key
// whichever; the separator key types the same signs and stays the separator.
constexpr Row kByKey[] = {
    {kScanKeypadDecimal, kScanKeypadDecimal, Qt::Key_Comma, Qt::Key_Comma, Pad::Any, vk::Decimal},
    {kScanKeypadDecimal, kScanKeypadDecimal, Qt::Key_Period, Qt::Key_Period, Pad::Any, vk::Decimal},
    {kScanKeypadComma, kScanKeypadComma, 0, 0, Pad::Yes, vk::Separator},

    {0, 0, Qt::Key_0, Qt::Key_9, Pad::Yes, vk::Numpad0},
    {0, 0, Qt::Key_0, Qt::Key_9, Pad::No, vk::Digit0},
    {0, 0, Qt::Key_Period, Qt::Key_Period, Pad::Yes, vk::Decimal},
    // KP_Separator, which Qt reports as a keypad comma, is in practice the
    // decimal key of a comma layout.
    {0, 0, Qt::Key_Comma, Qt::Key_Comma, Pad::Yes, vk::Decimal},
    {0, 0, Qt::Key_Comma, Qt::Key_Comma, Pad::No, vk::Comma},
    // Keyboards without a keypad, and screen readers that take the keypad,
    // have only the main block's "+" and "-": by the sign the layout types.
    {0, 0, Qt::Key_Plus, Qt::Key_Plus, Pad::Any, vk::Add},
    {0, 0, Qt::Key_Minus, Qt::Key_Minus, Pad::Any, vk::Subtract},
    // "*" and "/" likewise: Shift+8 and "/" on US, Shift+"+" and Shift+7 on
    // German layouts, or the keypad's.
    {0, 0, Qt::Key_Asterisk, Qt::Key_Asterisk, Pad::Any, vk::Multiply},
    {0, 0, Qt::Key_Slash, Qt::Key_Slash, Pad::Any, vk::Divide},
    {0, 0, Qt::Key_Delete, Qt::Key_Delete, Pad::Any, vk::Delete},
    {0, 0, Qt::Key_Backspace, Qt::Key_Backspace, Pad::Any, vk::Back},
    {0, 0, Qt::Key_Tab, Qt::Key_Tab, Pad::Any, vk::Tab},
    {0, 0, Qt::Key_Backtab, Qt::Key_Backtab, Pad::Any, vk::Tab},  // Shift+Tab
    {0, 0, Qt::Key_Shift, Qt::Key_Shift, Pad::Any, vk::Shift, true},
    {0, 0, Qt::Key_Colon, Qt::Key_Colon, Pad::No, vk::Shift, true},
    {0, 0, Qt::Key_Escape, Qt::Key_Escape, Pad::Any, vk::Escape},
    {0, 0, Qt::Key_F1, Qt::Key_F1, Pad::Any, vk::F1},
    {0, 0, Qt::Key_F2, Qt::Key_F2, Pad::Any, vk::F2},
};

bool isKeypadKeysym(quint32 keysym) { return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9; }

// Keys whose other levels must not count: no layout in use puts a digit on
// them, and a virtual keyboard may put them on any keycode.
bool isLetterOrSpace(quint32 keysym) {
  return keysym == XKB_KEY_space || (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) ||
         (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z);
}

const Row* match(std::span<const Row> rows, int qtKey, bool keypad, quint32 scan) {
  for (const Row& r : rows) {
    if (r.scanFirst != 0 && (scan < r.scanFirst || scan > r.scanLast)) continue;
    if (r.keyFirst != 0 && (qtKey < r.keyFirst || qtKey > r.keyLast)) continue;
    if ((r.pad == Pad::Yes && !keypad) || (r.pad == Pad::No && keypad)) continue;
    return &r;
  }
  return nullptr;
}

std::int16_t codeOf(const Row& r, int qtKey, quint32 scan) {
  const int offset = r.scanFirst != r.scanLast ? static_cast<int>(scan - r.scanFirst)
                     : r.keyFirst != r.keyLast ? qtKey - r.keyFirst
                                               : 0;
  return static_cast<std::int16_t>(r.code + offset);
}

}  // namespace

VirtualKey translateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, quint32 keysym,
                        KeymapLookup* keymap, quint32 group) {
  VirtualKey out;
  if (modifiers.testFlag(Qt::ShiftModifier)) out.shift |= kShiftMask;
  if (modifiers.testFlag(Qt::ControlModifier)) out.shift |= kCtrlMask;
  if (modifiers.testFlag(Qt::AltModifier)) out.shift |= kAltMask;

  const bool keypad = modifiers.testFlag(Qt::KeypadModifier) || isKeypadKeysym(keysym);
  if (const Row* r = match(kByKey, qtKey, keypad, nativeScanCode)) {
    // The press of Shift itself may or may not already carry ShiftModifier;
    // the key reports its own bit, as on the keyboards the codes come from.
    if (r->reportsShift) out.shift |= kShiftMask;
    out.code = codeOf(*r, qtKey, nativeScanCode);
    return out;
  }
  if (nativeScanCode == 0 || keypad || isLetterOrSpace(keysym) || !keymap) return out;
  if (const auto code = keymap->digitOrComma(nativeScanCode, group, keysym)) out.code = *code;
  return out;
}

VirtualKey translateKeyEvent(const QKeyEvent& event, KeymapLookup* keymap) {
  const quint32 group = keymap ? keymap->groupOf(event.nativeModifiers()) : 0;
  return translateKey(event.key(), event.modifiers(), event.nativeScanCode(), event.nativeVirtualKey(), keymap, group);
}

}  // namespace tivaro::shell
