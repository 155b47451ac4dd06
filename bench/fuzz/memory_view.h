#pragma once
// A window in memory for the fuzzer: the layout's initial display, the
// clipboard, and which fields one operation wrote. Lean on purpose: it runs
// millions of times a minute.
#include <array>
#include <bitset>
#include <string_view>

#include "calculator/view.h"

namespace tivaro::fuzz {

// Everything a user can see, plus the window's variables.
struct Display {
  std::array<Text, kCtlCount> caption{};
  std::array<Color, kCtlCount> color{};
  std::array<Bool16, kCtlCount> visible{};
  std::array<Bool16, kCtlCount> enabled{};
  bool operator==(const Display&) const = default;
};

class MemoryView : public View {
 public:
  MemoryView() {
    d.color.fill(kButtonFace);
    d.visible.fill(kTrue);
    d.enabled.fill(kFalse);
    for (Ctl c : kFields) d.caption[i(c)] = u"0";
    d.caption[i(Ctl::lblHhmmss)] = u"00:00:00";
    for (Ctl c : {Ctl::lblInputDecimal, Ctl::lblUnit, Ctl::lblASecond, Ctl::lblAminute, Ctl::lblAhour, Ctl::lblAday,
                  Ctl::lblAweek, Ctl::lblAmonth, Ctl::lblAyear})
      d.color[i(c)] = kWindowBackground;
    for (Ctl c : {Ctl::lblAminute, Ctl::lblAhour, Ctl::lblAday, Ctl::lblAweek, Ctl::lblAmonth, Ctl::lblAyear})
      d.visible[i(c)] = kFalse;
    d.enabled[i(Ctl::btnClearext)] = kTrue;
    d.enabled[i(Ctl::btnBack)] = kTrue;
  }

  Text Caption(Ctl c) const override { return d.caption[i(c)]; }
  void setCaption(Ctl c, TextView t) override {
    d.caption[i(c)] = Text(t);
    written.set(i(c));
  }
  Color BackColor(Ctl c) const override { return d.color[i(c)]; }
  void setBackColor(Ctl c, Color v) override { d.color[i(c)] = v; }
  Bool16 Visible(Ctl c) const override { return d.visible[i(c)]; }
  void setVisible(Ctl c, Bool16 v) override { d.visible[i(c)] = v; }
  Bool16 Enabled(Ctl c) const override { return d.enabled[i(c)]; }
  void setEnabled(Ctl c, Bool16 v) override { d.enabled[i(c)] = v; }
  void SetFocus(Ctl c) override {
    // A toolkit refuses the focus on a disabled button; the logic must not ask.
    if (d.enabled[i(c)] != kTrue) focusRefused = true;
  }
  void MsgBox(TextView text, TextView title) override {
    ++messages;
    if (title != u"Warnung" || (text != u"Dies ist keine Uhrzeit !" && text != u"Dies sind zu viele Kommas !"))
      badMessage = true;
  }
  void ClipboardClear() override { clipboard.clear(); }
  void ClipboardSetText(TextView t) override { clipboard = Text(t); }
  Text ClipboardGetText() override { return clipboard; }
  Text AppPath() const override { return u"/opt/tivaro"; }
  void ShowInfoModal() override {}
  void ShowHelp(TextView, TextView) override {}

  // Clears what one operation left behind.
  void beginStep() {
    written.reset();
    messages = 0;
  }

  static constexpr std::size_t i(Ctl c) { return static_cast<std::size_t>(c); }

  Display d;
  Text clipboard;
  std::bitset<kCtlCount> written;
  int messages = 0;
  bool badMessage = false;
  bool focusRefused = false;
};

}  // namespace tivaro::fuzz
