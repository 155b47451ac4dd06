// SPDX-License-Identifier: GPL-3.0-or-later
// The compositor's keymap on Wayland. Qt keeps the keymap of its own keyboard
// to itself, so this keeps a second keyboard of the same seat on a connection
// of its own: the compositor sends every keyboard of every client the keymap
// of the keyboard in use, before the keys typed with it. That connection may
// be ahead of Qt's (a key still queued when another keyboard has switched the
// keymap), so the last few keymaps stay, and a key is read with the newest
// one that puts its keysym on its keycode.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <deque>

#include "shell/keys/keymap.h"
#include "shell/keys/xkb.h"

namespace tivaro::shell {
namespace {

class WaylandKeymap final : public KeymapLookup {
 public:
  explicit WaylandKeymap(wl_display* display) : display_(display), context_(newContext()) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
  }
  WaylandKeymap(const WaylandKeymap&) = delete;
  WaylandKeymap& operator=(const WaylandKeymap&) = delete;
  ~WaylandKeymap() override {
    dropKeyboard();
    if (seat_) wl_seat_destroy(seat_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  std::optional<std::int16_t> digitOrComma(quint32 keycode, quint32 group, quint32 keysym) override {
    catchUp();
    if (keymaps_.empty()) return std::nullopt;
    for (auto k = keymaps_.rbegin(); k != keymaps_.rend(); ++k)
      if (keysym != 0 && carriesKeysym(k->get(), keycode, keysym))
        return digitOrCommaOf(k->get(), keycode, group, keysym);
    return digitOrCommaOf(keymaps_.back().get(), keycode, group, keysym);
  }

  // Wayland's modifiers carry no group; the keysym tells it.
  quint32 groupOf(quint32) const override { return 0; }

 private:
  // The key in hand came in after the compositor sent the keymap it was typed
  // with; a round trip on this connection brings in everything sent before it.
  // The seat and its keyboard, asked for on the way, answer in further ones.
  void catchUp() {
    for (int i = 0; i < 4 && !failed_; ++i) {
      asked_ = false;
      if (wl_display_roundtrip(display_) < 0) failed_ = true;
      if (!asked_) break;
    }
    if (failed_) keymaps_.clear();
  }

  void dropKeyboard() {
    if (!keyboard_) return;
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
      wl_keyboard_release(keyboard_);
    else
      wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }

  void global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    if (seat_ || std::strcmp(interface, wl_seat_interface.name) != 0) return;  // Qt, too, takes the first seat
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, version < 4 ? version : 4));
    wl_seat_add_listener(seat_, &kSeatListener, this);
    asked_ = true;
  }

  void capabilities(std::uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
      keyboard_ = wl_seat_get_keyboard(seat_);
      wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
      asked_ = true;
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD)) {
      dropKeyboard();  // keys still queued keep the keymaps they were typed with
    }
  }

  void keymap(std::uint32_t format, int fd, std::uint32_t size) {
    Keymap keymap;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && context_ && size > 0) {
      void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (text != MAP_FAILED) {
        // The text ends with its NUL within size.
        keymap.reset(xkb_keymap_new_from_string(context_.get(), static_cast<const char*>(text),
                                                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
        munmap(text, size);
      }
    }
    close(fd);
    if (!keymap) return;
    keymaps_.push_back(std::move(keymap));
    if (keymaps_.size() > kKeptKeymaps) keymaps_.pop_front();
  }

  static WaylandKeymap* self(void* data) { return static_cast<WaylandKeymap*>(data); }

  static const wl_registry_listener kRegistryListener;
  static const wl_seat_listener kSeatListener;
  static const wl_keyboard_listener kKeyboardListener;

  wl_display* display_;
  Context context_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  static constexpr std::size_t kKeptKeymaps = 8;
  std::deque<Keymap> keymaps_;  // oldest first
  bool asked_ = false;
  bool failed_ = false;
};

const wl_registry_listener WaylandKeymap::kRegistryListener = {
    [](void* d, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
      self(d)->global(r, name, interface, version);
    },
    [](void*, wl_registry*, std::uint32_t) {},
};
const wl_seat_listener WaylandKeymap::kSeatListener = {
    [](void* d, wl_seat*, std::uint32_t caps) { self(d)->capabilities(caps); },
    [](void*, wl_seat*, const char*) {},
};
// Only the keymap matters: this keyboard never has a surface in focus.
const wl_keyboard_listener WaylandKeymap::kKeyboardListener = {
    [](void* d, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) { self(d)->keymap(format, fd, size); },
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
    [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
    [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

}  // namespace

std::unique_ptr<KeymapLookup> waylandKeymap() {
  // The display Qt connected to: WAYLAND_DISPLAY, or wayland-0.
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  return std::make_unique<WaylandKeymap>(display);
}

}  // namespace tivaro::shell
