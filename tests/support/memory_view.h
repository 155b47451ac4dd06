// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window in memory, started from the layout table as the real one is, and
// recording what the logic does to it. The logic tests and the fuzzers share
// it; it stays lean because the fuzzer runs it millions of times a minute.
#include <array>
#include <bitset>
#include <optional>
#include <utility>
#include <vector>

#include "calculator/view.h"
#include "calculator/windowstate.h"

namespace tivaro::testing {

struct Message {
  Text text, title;
  bool operator==(const Message&) const = default;
};

// Everything a user can see.
struct Display {
  std::array<Text, kCtlCount> caption{};
  std::array<Color, kCtlCount> color{};
  std::array<Bool16, kCtlCount> visible{};
  std::array<Bool16, kCtlCount> enabled{};
  bool operator==(const Display&) const = default;
};

// The layout's start state of every control the logic addresses.
const Display& startDisplay();

// What a window started from the layout shows once it has rendered `s`.
Display displayOf(const WindowState& s);

class MemoryView : public View, public Services {
 public:
  MemoryView() : d(startDisplay()) {}

  // What the window shows, for the tests; the logic never reads it.
  Text Caption(Ctl c) const { return d.caption[i(c)]; }
  Color BackColor(Ctl c) const { return d.color[i(c)]; }
  Bool16 Visible(Ctl c) const { return d.visible[i(c)]; }
  Bool16 Enabled(Ctl c) const { return d.enabled[i(c)]; }

  void setCaption(Ctl c, TextView t) override {
    d.caption[i(c)] = Text(t);
    written.set(i(c));
    writes.push_back(c);
  }
  void setBackColor(Ctl c, Color v) override {
    d.color[i(c)] = v;
    colorWrites.emplace_back(c, v);
  }
  void setVisible(Ctl c, Bool16 v) override { d.visible[i(c)] = v; }
  // The window takes the focus off a button it disables, as the real one does.
  void setEnabled(Ctl c, Bool16 v) override {
    d.enabled[i(c)] = v;
    if (v != kTrue && focus == c) focus.reset();
  }
  // A toolkit refuses the focus on a disabled button; the logic must not ask.
  void SetFocus(Ctl c) override;
  void setInputField(Ctl field) override { input = field; }
  void setUnitShown(std::optional<UnitId> u) override { unitShown = u; }
  void setFactorEntry(bool f) override { factorShown = f; }
  void MsgBox(TextView text, TextView title) override { messages.push_back({Text(text), Text(title)}); }
  void ClipboardClear() override { clipboard.clear(); }
  void ClipboardSetText(TextView t) override { clipboard = Text(t); }
  // A text longer than the paste fetches is refused, not cut.
  ClipboardContent ClipboardGetText(std::size_t maxBytes) override {
    if (clipboardAnswered != kTrue) return {Text(), false};
    if (toUtf8(clipboard).size() > maxBytes) return {Text(), true};
    return {clipboard, true};
  }
  Text AppPath() const override { return appPath; }
  void ShowInfoModal() override { ++infoShown; }
  void ShowHelp(TextView path, TextView topic) override { helpCalls.emplace_back(Text(path), Text(topic)); }
  void ShowHistory() override { ++historyShown; }

  // Forgets what the operations so far wrote and said.
  void beginStep() {
    written.reset();
    writes.clear();
    colorWrites.clear();
    messages.clear();
  }

  static constexpr std::size_t i(Ctl c) { return static_cast<std::size_t>(c); }

  Display d;
  Text clipboard;
  Bool16 clipboardAnswered = kTrue;  // kFalse: its owner never hands the text over
  Text appPath = u"/opt/tivaro";
  std::optional<Ctl> focus;
  Ctl input = Ctl::lblInputDecimal;  // as render last told it
  std::optional<UnitId> unitShown = UnitId::Second;
  bool factorShown = false;
  std::bitset<kCtlCount> written;  // captions set since beginStep
  std::vector<Ctl> writes;         // the same, in order
  std::vector<std::pair<Ctl, Color>> colorWrites;
  std::vector<Message> messages;
  int infoShown = 0;
  int historyShown = 0;
  std::vector<std::pair<Text, Text>> helpCalls;
};

}  // namespace tivaro::testing
