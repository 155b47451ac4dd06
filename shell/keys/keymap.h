// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt key events -> the virtual-key code and shift state the key table expects.
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QKeyEvent;

namespace tivaro::shell {

struct VirtualKey {
  std::int16_t code = 0;   // a vk:: code; 0: no key the calculator knows
  std::int16_t shift = 0;  // kShiftMask | kCtrlMask | kAltMask
};

// What the keyboard layout in use puts on a physical key.
class KeymapLookup {
 public:
  virtual ~KeymapLookup() = default;
  // The digit (vk::Digit0..Digit9) or comma (vk::Comma) that the key with this
  // native keycode carries without or with Shift in the given layout group;
  // 0 when it carries neither; nothing when no keymap can be read.
  virtual std::optional<std::int16_t> digitOrComma(quint32 nativeScanCode, quint32 group) = 0;
};

// The keymap of the running session, read from the X server on the first key
// that needs it and read again after the server's keymap changes. Elsewhere
// (Wayland, offscreen) it has no keymap.
std::unique_ptr<KeymapLookup> sessionKeymap();

// Keymaps compiled by libxkbcommon from rule names (rules "evdev") or from a
// complete keymap text; null when they do not compile.
std::unique_ptr<KeymapLookup> keymapFromNames(const std::string& layout, const std::string& variant = {});
std::unique_ptr<KeymapLookup> keymapFromText(const std::string& text);

// One table-driven translation of a key press, by what the key means:
//  1. the Qt key, where it names a key of the table (the keypad keys by their
//     keypad flag); the two keypad keys that differ by layout only in the sign
//     they type, by their keycode;
//  2. otherwise the digit or comma the same physical key carries on the
//     keymap, so German Shift+1 ('!') and the AZERTY digit keys give their digit;
//  3. only where no keymap can be read, the fixed evdev keycodes.
// A scan code of 0 (synthetic events) leaves only the Qt key. The press of
// Shift itself always reports Shift in the state, and so does the layout's
// own ':' key, which reports itself as Shift: both type the colon.
// Never the native virtual key: on X11 that is the keysym.
VirtualKey translateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, KeymapLookup* keymap,
                        quint32 group = 0);

// The layout group comes from the native modifiers (X11 core state).
VirtualKey translateKeyEvent(const QKeyEvent& event, KeymapLookup* keymap);

}  // namespace tivaro::shell
