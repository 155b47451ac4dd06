// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls as one table: the window builds itself from it.
#include <span>
#include <string_view>

#include "calculator/view.h"
#include "shell/fonts/twips.h"

namespace tivaro::shell {

enum class Kind {
  Frame,      // container with a caption
  Field,      // value field: single-line border, right-aligned
  Caption,    // caption label of a field: no border, left-aligned
  Panel,      // the unit box: single-line border, centred
  Indicator,  // unit indicator: centred, drawn in front of the panel
  Button,     // standard: drawn in the system's button colours
  Graphical,  // graphical: drawn in its own BackColor
};

struct ControlSpec {
  std::string_view name;  // objectName, the layout name
  Kind kind;
  std::string_view container;    // a frame's name, or empty for the client area
  std::string_view caption;      // UTF-8
  int left, top, width, height;  // twips, from the container's top-left corner
  Color backColor;
  bool start;  // buttons: enabled; indicators: visible
  std::string_view toolTip;
  std::string_view spokenAs;  // accessible name: empty = caption; a row name = that label's caption;
                              // an indicator: its unit as the decimal field's name ends in it
};

// Frames before their contents and the unit box before its indicators, so the
// indicators lie in front of it.
std::span<const ControlSpec> mainLayout();

inline constexpr int kClientWidthTwips = 6300;
inline constexpr int kClientHeightTwips = 7980;

}  // namespace tivaro::shell
