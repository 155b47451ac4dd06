// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard's text, read without letting the program that holds it stall
// the window. On X11 another program's text is asked for over a connection of
// our own and given up on after a short, fixed wait; meanwhile the window
// repaints and answers the window manager, and the user's input waits for the
// paste to end. When the wait runs out, the keys typed meanwhile go on once
// the warning that follows has closed, and a request to quit or close is
// carried out at once. Where the program holds the clipboard itself, and on other
// platforms, Qt's clipboard is read. Only text types are read, and a text
// longer than any field takes is refused whole, never cut.
#include <QString>
#include <chrono>
#include <cstddef>

namespace tivaro::shell {

// How long a paste waits for the clipboard's owner; an owner that answers at
// all answers within milliseconds.
inline constexpr std::chrono::milliseconds kClipboardWait{400};

// What a text too long to fetch reads as: a sign no field takes, so that the
// paste is refused as for any text that does not fit.
inline constexpr QChar kRefusedText = QChar::ReplacementCharacter;

struct ClipboardText {
  QString text;          // empty when the clipboard holds no text
  bool answered = true;  // false: the owner did not hand its text over in time
};

// Fetches at most `maxBytes` of the text (UTF-8 or Latin-1) from another program.
ClipboardText readClipboardText(std::size_t maxBytes, std::chrono::milliseconds wait = kClipboardWait);

}  // namespace tivaro::shell
