// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands ask of the desktop: the clipboard, the program's folder,
// the information window, the help viewer and the history window.
#include <functional>

#include "calculator/view.h"

namespace tivaro::shell {

class DesktopServices final : public Services {
 public:
  // `showHistory` opens the history window, which the main window owns.
  explicit DesktopServices(std::function<void()> showHistory) : showHistory_(std::move(showHistory)) {}

  void ClipboardClear() override;
  void ClipboardSetText(TextView text) override;
  ClipboardContent ClipboardGetText(std::size_t maxBytes) override;
  Text AppPath() const override;
  void ShowInfoModal() override;
  void ShowHelp(TextView chmPath, TextView topic) override;
  void ShowHistory() override { showHistory_(); }

 private:
  std::function<void()> showHistory_;
};

}  // namespace tivaro::shell
