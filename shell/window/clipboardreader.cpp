// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/clipboardreader.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tivaro::shell {
namespace {

using Clock = std::chrono::steady_clock;

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

enum class Read { Text, NoText, NoAnswer, TooLong };

// The text types asked for, best first, and how their bytes are read.
enum class Encoding { Utf8, Latin1 };
struct Target {
  const char* name;
  Encoding encoding;
};
constexpr Target kTargets[] = {
    {"UTF8_STRING", Encoding::Utf8}, {"text/plain;charset=utf-8", Encoding::Utf8}, {"STRING", Encoding::Latin1}};

// One selection transfer on a connection of its own, every wait bounded by the
// deadline: SelectionNotify, then the property, or its INCR chunks. Only
// answers to its own request count, and only text of the type asked for:
// another client may send any event to any window.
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
    clipboard_ = atom("CLIPBOARD");
    incr_ = atom("INCR");
    property_ = atom("TIVARO_CLIPBOARD");
    window_ = xcb_generate_id(c_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
    if (!owner) return Read::NoAnswer;
    if (owner->owner == XCB_NONE) return Read::NoText;
    std::string bytes;
    for (const Target& t : kTargets) {
      const Read r = convert(atom(t.name), bytes);
      if (r == Read::NoText) continue;  // the owner has no text of this type: the next one
      if (r == Read::Text) text = t.encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
      return r;
    }
    return Read::NoText;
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

  // Bytes of the type asked for, 8 bits each; anything else is no text.
  bool append(std::string& bytes, const xcb_get_property_reply_t* r, xcb_atom_t target) const {
    if (r->type != target || r->format != 8) return false;
    const int n = xcb_get_property_value_length(r);
    if (n > 0) bytes.append(static_cast<const char*>(xcb_get_property_value(r)), std::size_t(n));
    return true;
  }

  Read convert(xcb_atom_t target, std::string& bytes) {
    bytes.clear();
    if (target == XCB_NONE) return Read::NoText;
    xcb_convert_selection(c_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    const auto notify = next([this, target](const xcb_generic_event_t* e) {
      if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
      const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
      return n->requestor == window_ && n->selection == clipboard_ && n->target == target &&
             (n->property == property_ || n->property == XCB_NONE);
    });
    if (!notify) return Read::NoAnswer;
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE)
      return Read::NoText;  // the owner has no text of this kind
    const auto first = property();
    if (!first) return Read::NoAnswer;
    if (first->type != incr_) {
      if (!append(bytes, first.get(), target)) return Read::NoText;
      return first->bytes_after > 0 ? Read::TooLong : Read::Text;
    }
    // INCR: deleting the property asked for the first chunk; an empty chunk ends.
    for (;;) {
      const auto changed = next([this](const xcb_generic_event_t* e) {
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        return p->window == window_ && p->atom == property_ && p->state == XCB_PROPERTY_NEW_VALUE;
      });
      if (!changed) return Read::NoAnswer;
      const auto chunk = property();
      if (!chunk) return Read::NoAnswer;
      if (xcb_get_property_value_length(chunk.get()) == 0) return Read::Text;
      if (!append(bytes, chunk.get(), target)) return Read::NoText;
      // Beyond the limit already: refused whole, never cut; the owner is left
      // waiting for the deletion of a chunk it will not get.
      if (chunk->bytes_after > 0 || bytes.size() > maxBytes_) return Read::TooLong;
    }
  }

  Clock::time_point deadline_;
  std::size_t maxBytes_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
};

// The input that waited for a paste that then ran out of time. The warning
// that follows must not lose it: keys go on as typed once the warning has
// closed, the desktop's quit keys and a close by the window manager at once;
// clicks aimed at a window about to be covered are dropped.
class HeldInput : public QObject {
 public:
  // Takes the input waiting now; the keys are typed again after the next
  // modal window closes.
  static void holdUntilWarned() {
    auto held = std::make_shared<HeldInput>();
    qApp->installEventFilter(held.get());
    QCoreApplication::processEvents();
    qApp->removeEventFilter(held.get());
    if (held->keys_.empty()) return;
    QTimer::singleShot(0, qApp, [held] {
      if (QWidget* box = QApplication::activeModalWidget())
        QObject::connect(box, &QObject::destroyed, qApp, [held] { held->typeAgain(); });
      else
        held->typeAgain();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (QKeySequence::keyBindings(QKeySequence::Quit).contains(QKeySequence(key->keyCombination()))) return false;
        key->accept();  // no shortcut now: the key comes again
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        hold(watched, *static_cast<QKeyEvent*>(e));
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        return true;
      default:
        return false;
    }
  }

 private:
  void hold(QObject* watched, const QKeyEvent& key) {
    // Qt hands a key to the window, which hands it to its focus widget.
    const auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !key.spontaneous() || key.nativeScanCode() == 0) return;
    xcb_key_press_event_t x{};  // a key release has the same layout
    x.response_type = key.type() == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    x.detail = static_cast<xcb_keycode_t>(key.nativeScanCode());
    x.event = static_cast<xcb_window_t>(window->winId());
    x.state = static_cast<std::uint16_t>(key.nativeModifiers());
    x.same_screen = 1;
    keys_.push_back(x);
  }

  // Sent to the window they were typed into; Qt reads a sent key by the
  // modifiers it carries.
  void typeAgain() const {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    for (xcb_key_press_event_t k : keys_) {
      k.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
      xcb_send_event(c, 0, k.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&k));
    }
    xcb_flush(c);
  }

  std::vector<xcb_key_press_event_t> keys_;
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
  if (result == Read::NoAnswer) {
    HeldInput::holdUntilWarned();
    return {QString(), false};
  }
  if (result == Read::TooLong) return {QString(kRefusedText), true};
  return {text, true};
}

}  // namespace tivaro::shell
