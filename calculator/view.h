// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the logic needs of the window, in two parts: the view, which is only
// written to (render is its one writer, beside the press flash, the focus and
// the warning box), and the services, which the clipboard, help and info
// commands use. The Qt shell implements both for the real window; tests use an
// in-memory one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bool16.h"
#include "controls.h"
#include "time/durationcolumn.h"
#include "time/durationtext.h"
#include "time/numtext.h"
#include "time/units.h"

namespace tivaro {

// 32-bit colour codes. The top bit names a system colour by its low byte; the
// logic compares codes exactly and never resolves them.
using Color = std::uint32_t;
inline constexpr Color kWindowBackground = 0x80000005;  // highlight colour
inline constexpr Color kButtonFace = 0x8000000F;        // plain colour
inline constexpr Color k3DDarkShadow = 0x80000015;

// A pressed button shows its code raised by this much while its edit runs:
// the button face becomes the 3D dark shadow.
inline constexpr Color kPressFlashOffset = k3DDarkShadow - kButtonFace;

// The logic only writes to the window: what the controls show is the window
// state's (windowstate.h), and nothing is read back from them.
class View {
 public:
  virtual ~View() = default;

  virtual void setCaption(Ctl c, TextView text) = 0;
  virtual void setBackColor(Ctl c, Color color) = 0;  // the code exactly, not resolved
  virtual void setVisible(Ctl c, Bool16 visible) = 0;
  virtual void setEnabled(Ctl c, Bool16 enabled) = 0;  // a disabled button raises no Click
  virtual void SetFocus(Ctl c) = 0;
  // The input field, for what marks it beyond its colour (a frame, the
  // selection a screen reader is told of).
  virtual void setInputField(Ctl field) = 0;
  // The unit the decimal field's value is in, for the field's spoken name;
  // none while no indicator shows.
  virtual void setUnitShown(std::optional<UnitId> unit) = 0;
  // The input field takes a factor of "×" or "÷", not a duration: for the
  // fields' spoken names.
  virtual void setFactorEntry(bool factor) = 0;

  // Modal, error icon, one OK button; returns when closed.
  virtual void MsgBox(TextView text, TextView title) = 0;
};

// The most of the clipboard's text a paste fetches, in bytes of UTF-8: far
// more than any field's value, and a column of as many durations as the
// history keeps, each as long as a duration text may be, with its line end.
inline constexpr std::size_t kFieldClipboardBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kColumnClipboardBytes = kMaxColumnValues * (kMaxDurationTextLength + 2);

struct ClipboardContent {
  Text text;  // plain text; empty when the clipboard holds none or cannot be read
  // False when a program holds the clipboard but did not hand its text over in time.
  bool answered = true;
};

// What the commands ask of the system around the window.
class Services {
 public:
  virtual ~Services() = default;

  virtual void ClipboardClear() = 0;
  virtual void ClipboardSetText(TextView text) = 0;
  // At most `maxBytes` of UTF-8.
  virtual ClipboardContent ClipboardGetText(std::size_t maxBytes) = 0;

  // Folder of the program file, without a trailing separator.
  virtual Text AppPath() const = 0;

  // The information window, modally; returns when it closes.
  virtual void ShowInfoModal() = 0;

  // Opens the help file at a topic (empty: its default topic) in a viewer that
  // does not block the main window.
  virtual void ShowHelp(TextView chmPath, TextView topic) = 0;

  // The history window beside the main window, or raised when it is open.
  virtual void ShowHistory() = 0;
};

}  // namespace tivaro
