// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "time/numtext.h"
#include "view.h"

namespace tivaro {

inline constexpr char16_t kHelpFileName[] = u"Tivaro.chm";

// Opens the help file that lies beside the program.
class help {
 public:
  explicit help(Services& services) : services_(services) {}

  // Empty topic: the file's default topic.
  void HTMLHelp_ShowTopic(const Text& sTopicFile);

  // The program's folder, "/" and the file name.
  Text helpFilePath() const;

 private:
  Services& services_;
};

}  // namespace tivaro
