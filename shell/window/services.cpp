// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/services.h"

#include <QClipboard>
#include <QGuiApplication>

#include "shell/help/help_launcher.h"
#include "shell/info/frminfo.h"
#include "shell/window/clipboardreader.h"
#include "shell/window/qtext.h"

namespace tivaro::shell {

// Clears the clipboard proper; the X11 primary selection stays as it is.
void DesktopServices::ClipboardClear() { QGuiApplication::clipboard()->clear(); }

// toQString copies the characters, so the view need not outlive the call.
void DesktopServices::ClipboardSetText(TextView text) { QGuiApplication::clipboard()->setText(toQString(text)); }

// The size limit is left to the reader; its text is passed on uncut, with its answered flag beside
// it.
ClipboardContent DesktopServices::ClipboardGetText(std::size_t maxBytes) {
  const ClipboardText read = readClipboardText(maxBytes);
  return {toText(read.text), read.answered};
}

Text DesktopServices::AppPath() const { return toText(programFolder()); }

void DesktopServices::ShowInfoModal() { showInfoModal(); }

void DesktopServices::ShowHelp(TextView chmPath, TextView topic) { showHelp(toQString(chmPath), toQString(topic)); }

}  // namespace tivaro::shell
