// SPDX-License-Identifier: GPL-3.0-or-later
// Keymaps read through libxkbcommon: compiled from names or text for the
// tests, and the X server's own keymap for the running session.
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include "calculator/keycodes.h"
#include "shell/keys/keymap.h"
#include "shell/keys/xkb.h"

namespace tivaro::shell {
namespace {

// XKB event types (xcb/xkb.h does not compile as C++).
constexpr std::uint8_t kXkbNewKeyboardNotify = 0, kXkbMapNotify = 1;

class FixedKeymap final : public KeymapLookup {
 public:
  explicit FixedKeymap(Keymap keymap) : keymap_(std::move(keymap)) {}
  std::optional<std::int16_t> digitOrComma(quint32 keycode, quint32 group, quint32 keysym) override {
    return digitOrCommaOf(keymap_.get(), keycode, group, keysym);
  }

 private:
  Keymap keymap_;
};

// The X server's keymap. Nothing is read before the first key that asks; the
// keymap read then stays until the server announces a new one (setxkbmap,
// xmodmap, a virtual keyboard uploading its own), and the next key that asks
// reads it again.
class X11Keymap final : public KeymapLookup, public QAbstractNativeEventFilter {
 public:
  explicit X11Keymap(xcb_connection_t* connection) : connection_(connection) {}
  ~X11Keymap() override {
    if (watching_) QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  std::optional<std::int16_t> digitOrComma(quint32 keycode, quint32 group, quint32 keysym) override {
    if (!keymap_ && !failed_) read();
    if (!keymap_) return std::nullopt;
    return digitOrCommaOf(keymap_.get(), keycode, group, keysym);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = e->response_type & 0x7f;
    // The XKB event's own type is its second byte.
    if (kind == XCB_MAPPING_NOTIFY ||
        (kind == xkbEvent_ && (e->pad0 == kXkbNewKeyboardNotify || e->pad0 == kXkbMapNotify)))
      keymap_.reset();
    return false;
  }

 private:
  void read() {
    if (!context_) {
      context_ = newContext();
      if (!context_ ||
          !xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                       XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent_, nullptr)) {
        failed_ = true;
        return;
      }
      device_ = xkb_x11_get_core_keyboard_device_id(connection_);
      if (device_ < 0) {
        failed_ = true;
        return;
      }
      // Qt already asks the server for these events on the same connection.
      QCoreApplication::instance()->installNativeEventFilter(this);
      watching_ = true;
    }
    keymap_.reset(xkb_x11_keymap_new_from_device(context_.get(), connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS));
  }

  xcb_connection_t* connection_;
  Context context_;
  Keymap keymap_;
  std::int32_t device_ = -1;
  std::uint8_t xkbEvent_ = 0;
  bool failed_ = false;
  bool watching_ = false;
};

class NoKeymap final : public KeymapLookup {
 public:
  std::optional<std::int16_t> digitOrComma(quint32, quint32, quint32) override { return std::nullopt; }
};

}  // namespace

namespace {
// Only the levels without and with Shift: layouts such as Neo put digits on
// letter keys at higher levels, and a letter must not type a digit.
constexpr xkb_level_index_t kShiftLevels = 2;

bool carries(xkb_keymap* keymap, quint32 keycode, xkb_layout_index_t group, xkb_keysym_t keysym) {
  const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, group);
  for (xkb_level_index_t level = 0; level < levels && level < kShiftLevels; ++level) {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, keycode, group, level, &syms);
    for (int i = 0; i < n; ++i)
      if (syms[i] == keysym) return true;
  }
  return false;
}

}  // namespace

std::int16_t digitOrCommaOf(xkb_keymap* keymap, quint32 keycode, quint32 group, quint32 keysym) {
  const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, keycode);
  if (groups == 0) return 0;
  xkb_layout_index_t g = group < groups ? group : 0;  // a key with fewer groups falls back on its first
  // Where the group is not known (Wayland), or the keymap changed since the
  // key was typed, the group that puts the typed keysym on the key is the one.
  if (keysym != 0 && !carries(keymap, keycode, g, keysym)) {
    for (xkb_layout_index_t other = 0; other < groups; ++other) {
      if (carries(keymap, keycode, other, keysym)) {
        g = other;
        break;
      }
    }
  }
  const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, g);
  for (xkb_level_index_t level = 0; level < levels && level < kShiftLevels; ++level) {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, keycode, g, level, &syms);
    for (int i = 0; i < n; ++i) {
      if (syms[i] >= XKB_KEY_0 && syms[i] <= XKB_KEY_9)
        return static_cast<std::int16_t>(vk::Digit0 + static_cast<std::int16_t>(syms[i] - XKB_KEY_0));
      if (syms[i] == XKB_KEY_comma) return vk::Comma;
    }
  }
  return 0;
}

bool carriesKeysym(xkb_keymap* keymap, quint32 keycode, quint32 keysym) {
  const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, keycode);
  for (xkb_layout_index_t g = 0; g < groups; ++g)
    if (carries(keymap, keycode, g, keysym)) return true;
  return false;
}

Context newContext() { return Context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)); }

std::unique_ptr<KeymapLookup> sessionKeymap() {
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    if (xcb_connection_t* c = x11->connection()) return std::make_unique<X11Keymap>(c);
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    if (auto wayland = waylandKeymap()) return wayland;
  return std::make_unique<NoKeymap>();
}

std::unique_ptr<KeymapLookup> keymapFromNames(const std::string& layout, const std::string& variant) {
  const Context context = newContext();
  if (!context) return nullptr;
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), nullptr};
  Keymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return nullptr;
  return std::make_unique<FixedKeymap>(std::move(keymap));
}

std::unique_ptr<KeymapLookup> keymapFromText(const std::string& text) {
  const Context context = newContext();
  if (!context) return nullptr;
  Keymap keymap(
      xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return nullptr;
  return std::make_unique<FixedKeymap>(std::move(keymap));
}

}  // namespace tivaro::shell
