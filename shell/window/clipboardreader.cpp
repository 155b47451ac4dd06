// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/clipboardreader.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace tivaro::shell {
namespace {

using Clock = std::chrono::steady_clock;

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

enum class Read { Text, NoText, NoAnswer };

// One selection transfer on a connection of its own, every wait bounded by the
// deadline: SelectionNotify, then the property, or its INCR chunks.
class SelectionRead {
 public:
  // Beyond `maxBytes` the rest is not fetched, and the text read so far
  // stands for all of it.
  SelectionRead(Clock::time_point deadline, std::size_t maxBytes) : deadline_(deadline), maxBytes_(maxBytes) {}
  ~SelectionRead() {
    if (c_) xcb_disconnect(c_);
  }
  SelectionRead(const SelectionRead&) = delete;
  SelectionRead& operator=(const SelectionRead&) = delete;

  Read run(const char* display, QString& text) {
    c_ = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(c_)) return Read::NoAnswer;
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen) return Read::NoAnswer;
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    incr_ = atom("INCR");
    property_ = atom("TIVARO_CLIPBOARD");
    window_ = xcb_generate_id(c_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard), nullptr));
    if (!owner) return Read::NoAnswer;
    if (owner->owner == XCB_NONE) return Read::NoText;
    std::string bytes;
    Read r = convert(clipboard, utf8, bytes);
    if (r == Read::Text) {
      text = QString::fromUtf8(bytes);
      return r;
    }
    if (r == Read::NoAnswer) return r;
    // Owners that know only the old Latin-1 text.
    r = convert(clipboard, XCB_ATOM_STRING, bytes);
    if (r == Read::Text) text = QString::fromLatin1(bytes);
    return r;
  }

 private:
  xcb_atom_t atom(const char* name) {
    const Owned<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_NONE);
  }

  // The next event that `wanted` accepts, or none once the deadline passed.
  template <typename Wanted>
  Owned<xcb_generic_event_t> next(Wanted wanted) {
    for (;;) {
      while (Owned<xcb_generic_event_t> e{xcb_poll_for_event(c_)})
        if (wanted(e.get())) return e;
      if (xcb_connection_has_error(c_)) return nullptr;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) return nullptr;
      pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
      ::poll(&fd, 1, int(left));
    }
  }

  Owned<xcb_get_property_reply_t> property() {
    return Owned<xcb_get_property_reply_t>(xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, std::uint32_t(maxBytes_ / 4)),
        nullptr));
  }

  static void append(std::string& bytes, const xcb_get_property_reply_t* r) {
    const int n = xcb_get_property_value_length(r);
    if (n > 0) bytes.append(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(n));
  }

  Read convert(xcb_atom_t selection, xcb_atom_t target, std::string& bytes) {
    bytes.clear();
    xcb_convert_selection(c_, window_, selection, target, property_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    const auto notify =
        next([](const xcb_generic_event_t* e) { return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY; });
    if (!notify) return Read::NoAnswer;
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE)
      return Read::NoText;  // the owner has no text of this kind
    const auto first = property();
    if (!first) return Read::NoAnswer;
    if (first->type != incr_) {
      append(bytes, first.get());
      return Read::Text;
    }
    // INCR: deleting the property asked for the first chunk; an empty chunk ends.
    for (;;) {
      const auto changed = next([this](const xcb_generic_event_t* e) {
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        return p->atom == property_ && p->state == XCB_PROPERTY_NEW_VALUE;
      });
      if (!changed) return Read::NoAnswer;
      const auto chunk = property();
      if (!chunk) return Read::NoAnswer;
      if (xcb_get_property_value_length(chunk.get()) == 0) return Read::Text;
      append(bytes, chunk.get());
      // Beyond the limit already; a chunk left partly unread stays, and
      // the owner would wait for its deletion.
      if (chunk->bytes_after > 0 || bytes.size() >= maxBytes_) return Read::Text;
    }
  }

  Clock::time_point deadline_;
  std::size_t maxBytes_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
};

}  // namespace

ClipboardText readClipboardText(std::size_t maxBytes, std::chrono::milliseconds wait) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || clipboard->ownsClipboard())
    return {clipboard->text(), true};
  const QByteArray display = qgetenv("DISPLAY");
  const Clock::time_point deadline = Clock::now() + wait;
  QString text;
  Read result = Read::NoAnswer;
  // The transfer runs beside the event loop, which meanwhile handles all but
  // the user's input: the window keeps painting and the paste stays one step.
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    SelectionRead read(deadline, maxBytes);
    result = read.run(display.isEmpty() ? nullptr : display.constData(), text);
    done = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  reader.join();
  if (result == Read::NoAnswer) return {QString(), false};
  return {text, true};
}

}  // namespace tivaro::shell
