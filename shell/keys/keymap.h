#pragma once
// Qt key events -> the virtual-key code and shift state the key table expects.
#include <QtCore/qnamespace.h>
#include <cstdint>

class QKeyEvent;

namespace tivaro::shell {

struct VirtualKey {
  std::int16_t code = 0;   // 0: no key the calculator knows
  std::int16_t shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt
};

// One table-driven translation; the native scan code (X11/Wayland keycode)
// decides where the keysym depends on layout or modifiers.
VirtualKey translateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

VirtualKey translateKeyEvent(const QKeyEvent& event);

}  // namespace tivaro::shell
