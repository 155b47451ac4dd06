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
  // native keycode carries without or with Shift; 0 when it carries neither;
  // nothing when no keymap can be read. The layout group is the given one,
  // unless only another group puts the typed keysym on that key.
  virtual std::optional<std::int16_t> digitOrComma(quint32 nativeScanCode, quint32 group, quint32 keysym) = 0;
  // The layout group in use, from the event's native modifiers: the X11 core
  // state holds it in bits 13 and 14; Wayland's modifiers hold no group.
  virtual quint32 groupOf(quint32 nativeModifiers) const { return (nativeModifiers >> 13) & 3u; }
};

// The keymap of the running session, read on the first key that needs it and
// read again after it changes: from the X server, or on Wayland from the
// compositor (which sends every client the keymap of the keyboard in use, a
// virtual keyboard's own too). Offscreen it has no keymap.
std::unique_ptr<KeymapLookup> sessionKeymap();

// Keymaps compiled by libxkbcommon from rule names (rules "evdev") or from a
// complete keymap text; null when they do not compile.
std::unique_ptr<KeymapLookup> keymapFromNames(const std::string& layout, const std::string& variant = {});
std::unique_ptr<KeymapLookup> keymapFromText(const std::string& text);

// One table-driven translation of a key press, by what the key types:
//  1. the Qt key, where it names a key of the table; a keypad key by its
//     keypad flag or by its keysym (Wayland under Qt 6.4 never sets the flag);
//     "+", "-", "*" and "/" whichever block they come from; the two keypad keys that
//     differ by layout only in the sign they type, by their keycode;
//  2. otherwise the digit or comma the same physical key carries on the
//     keymap, so German Shift+1 ('!') and the AZERTY digit keys give their
//     digit; never for a Latin letter or Space;
//  3. anything else is no key of the table: a keycode alone says nothing, as
//     virtual keyboards put any sign on any keycode.
// A scan code of 0 (synthetic events) leaves only the Qt key. The press of
// Shift itself always reports Shift in the state, and so does the layout's
// own ':' key, which reports itself as Shift: both type the colon.
// The keysym (Qt's native virtual key on X11 and Wayland; 0 when unknown) is
// never taken for a virtual-key code.
VirtualKey translateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode, quint32 keysym,
                        KeymapLookup* keymap, quint32 group = 0);

// The layout group comes from the native modifiers, as the keymap reads them.
VirtualKey translateKeyEvent(const QKeyEvent& event, KeymapLookup* keymap);

}  // namespace tivaro::shell
