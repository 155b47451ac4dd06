// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot.h"

namespace tivaro {

// Scans in kFields order, so the first match wins if several fields carry the highlight colour;
// the result is empty when none does.
std::optional<Ctl> Snapshot::inputField() const {
  for (Ctl c : kFields)
    if (color[static_cast<std::size_t>(c)] == kWindowBackground) return c;
  return std::nullopt;
}

// Fills just the four per-control arrays; dblSeconds, dblSeconds1, strOperator, strUniton and
// blnDisplaychange keep whatever `s` held, so the caller has to set them.
void captureControls(const View& view, Snapshot& s) {
  for (std::size_t i = 0; i < kCtlCount; ++i) {
    const auto c = static_cast<Ctl>(i);
    s.caption[i] = view.Caption(c);
    s.color[i] = view.BackColor(c);
    s.visible[i] = view.Visible(c);
    s.enabled[i] = view.Enabled(c);
  }
}

void restoreControls(View& view, const Snapshot& s) {
  for (std::size_t i = 0; i < kCtlCount; ++i) {
    const auto c = static_cast<Ctl>(i);
    if (view.Caption(c) != s.caption[i]) view.setCaption(c, s.caption[i]);
    if (view.BackColor(c) != s.color[i]) view.setBackColor(c, s.color[i]);
    if (view.Visible(c) != s.visible[i]) view.setVisible(c, s.visible[i]);
    if (view.Enabled(c) != s.enabled[i]) view.setEnabled(c, s.enabled[i]);
  }
}

}  // namespace tivaro
