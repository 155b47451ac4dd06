// SPDX-License-Identifier: GPL-3.0-or-later
#include "memory_view.h"

#include <stdexcept>

#include "shell/window/layout.h"

namespace tivaro::testing {

// Built once, on the first call, and shared from then on; displayOf copies it and lays a window
// state over the copy.
const Display& startDisplay() {
  static const Display start = [] {
    Display d;
    d.visible.fill(kTrue);
    d.enabled.fill(kTrue);
    for (const shell::ControlSpec& row : shell::mainLayout()) {
      const auto c = ctlByName(row.name);
      if (!c) continue;  // frames and captions: the logic never addresses them
      const std::size_t k = MemoryView::i(*c);
      d.caption[k] = fromUtf8(row.caption);
      d.color[k] = row.backColor;
      const Bool16 on = row.start ? kTrue : kFalse;
      // row.start means shown for an indicator but enabled for a button or graphical control;
      // every other kind ignores it and keeps kTrue for both.
      if (row.kind == shell::Kind::Indicator) d.visible[k] = on;
      if (row.kind == shell::Kind::Button || row.kind == shell::Kind::Graphical) d.enabled[k] = on;
    }
    return d;
  }();
  return start;
}

Display displayOf(const WindowState& s) {
  Display d = startDisplay();
  // Only these captions and lblUnit's come from `s`; the others keep the layout's text.
  for (Ctl f : kFields) d.caption[MemoryView::i(f)] = s.text(f);
  d.caption[MemoryView::i(Ctl::lblUnit)] = s.unitCaption();
  for (std::size_t k = 0; k < kCtlCount; ++k) {
    const auto c = static_cast<Ctl>(k);
    d.color[k] = s.backColor(c);
    d.visible[k] = s.visible(c);
    d.enabled[k] = s.enabled(c);
  }
  return d;
}

void MemoryView::SetFocus(Ctl c) {
  // Throwing before the assignment leaves the earlier focus in place.
  if (d.enabled[i(c)] != kTrue) throw std::logic_error("SetFocus on a disabled control");
  focus = c;
}

}  // namespace tivaro::testing
