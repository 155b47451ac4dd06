#pragma once
// Qt key events -> the virtual-key code and shift state the key table expects.
#include <QtCore/qnamespace.h>

#include <cstdint>

class QKeyEvent;

namespace tivaro::shell {

struct VirtualKey {
  std::int16_t code = 0;   // a vk:: code; 0: no key the calculator knows
  std::int16_t shift = 0;  // kShiftMask | kCtrlMask | kAltMask
};

// One table-driven translation of a key press; the native scan code
// (X11/Wayland keycode) decides where the keysym depends on layout or
// modifiers. A scan code of 0 (synthetic events) falls back on the Qt key and
// the keypad flag. The press of Shift itself always reports Shift in the state.
// Never the native virtual key: on X11 that is the keysym.
VirtualKey translateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

VirtualKey translateKeyEvent(const QKeyEvent& event);

}  // namespace tivaro::shell
