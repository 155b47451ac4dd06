// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libxkbcommon pieces the keymap readers share.
#include <QtCore/qglobal.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>

namespace tivaro::shell {

class KeymapLookup;

struct ContextUnref {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapUnref {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
using Context = std::unique_ptr<xkb_context, ContextUnref>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapUnref>;

Context newContext();

// What KeymapLookup::digitOrComma answers, from a compiled keymap.
std::int16_t digitOrCommaOf(xkb_keymap* keymap, quint32 keycode, quint32 group, quint32 keysym);

// Whether the key puts the keysym on its level without or with Shift, in any group.
bool carriesKeysym(xkb_keymap* keymap, quint32 keycode, quint32 keysym);

// The compositor's keymap, over a connection of its own; null when the
// compositor cannot be reached.
std::unique_ptr<KeymapLookup> waylandKeymap();

}  // namespace tivaro::shell
