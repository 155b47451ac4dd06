// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole state of the main window at one moment: what every control shows
// and the window's variables. Undo goes back to one of these.
#include <array>
#include <optional>

#include "bool16.h"
#include "controls.h"
#include "view.h"

namespace tivaro {

struct Snapshot {
  std::array<Text, kCtlCount> caption{};
  std::array<Color, kCtlCount> color{};
  std::array<Bool16, kCtlCount> visible{};
  std::array<Bool16, kCtlCount> enabled{};
  double dblSeconds = 0;
  double dblSeconds1 = 0;
  Text strOperator;
  Text strUniton;
  Bool16 blnDisplaychange = kFalse;
  bool operator==(const Snapshot&) const = default;

  // The field in the highlight colour, as controlControl finds it.
  std::optional<Ctl> inputField() const;
};

// Reads every control's text, colour code, visibility and enabling.
void captureControls(const View& view, Snapshot& s);

// Sets back every control property that differs from `s`; nothing else runs.
void restoreControls(View& view, const Snapshot& s);

}  // namespace tivaro
