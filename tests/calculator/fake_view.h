/*
 * Keeps caption, colour, visibility and enabled state in arrays with one slot per control, so the
 * logic's calls through View become plain memory that a test reads or sets directly. Caption and
 * colour writes are also logged in call order, because the final state cannot show a change that
 * was reversed. idx turns a control into its slot without a range check, so a Ctl must stay below
 * kCtlCount.
 */
#pragma once
// An in-memory window with the initial display of the layout, recording what
// the logic does to it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calculator/view.h"

namespace tivaro::testing {

struct Message {
  Text text, title;
};

class FakeView : public View {
 public:
  FakeView();

  Text Caption(Ctl c) const override { return caption[idx(c)]; }
  void setCaption(Ctl c, TextView t) override {
    caption[idx(c)] = Text(t);
    writes.push_back(c);
  }
  Color BackColor(Ctl c) const override { return color[idx(c)]; }
  void setBackColor(Ctl c, Color v) override {
    color[idx(c)] = v;
    colorWrites.emplace_back(c, v);
  }
  Bool16 Visible(Ctl c) const override { return visible[idx(c)]; }
  void setVisible(Ctl c, Bool16 v) override { visible[idx(c)] = v; }
  Bool16 Enabled(Ctl c) const override { return enabled[idx(c)]; }
  void setEnabled(Ctl c, Bool16 v) override { enabled[idx(c)] = v; }
  void SetFocus(Ctl c) override;
  // Copies both texts, since a view may refer to memory that is gone once the call returns.
  void MsgBox(TextView text, TextView title) override { messages.push_back({Text(text), Text(title)}); }
  void ClipboardClear() override { clipboard.clear(); }
  void ClipboardSetText(TextView t) override { clipboard = Text(t); }
  Text ClipboardGetText() override { return clipboard; }
  Text AppPath() const override { return appPath; }
  void ShowInfoModal() override { ++infoShown; }
  void ShowHelp(TextView path, TextView topic) override { helpCalls.emplace_back(Text(path), Text(topic)); }

  // Everything a user can see, for "nothing changed" comparisons.
  struct Snapshot {
    std::array<Text, kCtlCount> caption;
    std::array<Color, kCtlCount> color;
    std::array<Bool16, kCtlCount> visible, enabled;
    bool operator==(const Snapshot&) const = default;
  };
  // Returns copies, so a snapshot keeps its values while the logic goes on writing.
  Snapshot snapshot() const { return {caption, color, visible, enabled}; }

  static std::size_t idx(Ctl c) { return static_cast<std::size_t>(c); }

  std::array<Text, kCtlCount> caption{};
  std::array<Color, kCtlCount> color{};
  std::array<Bool16, kCtlCount> visible{};
  std::array<Bool16, kCtlCount> enabled{};
  // Empty until SetFocus succeeds; resetting it lets a test detect the next move.
  std::optional<Ctl> focus;
  std::vector<Ctl> writes;
  std::vector<std::pair<Ctl, Color>> colorWrites;
  std::vector<Message> messages;
  Text clipboard;
  Text appPath = u"/opt/tivaro";
  int infoShown = 0;
  std::vector<std::pair<Text, Text>> helpCalls;
};

}  // namespace tivaro::testing
