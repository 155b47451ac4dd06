// SPDX-License-Identifier: GPL-3.0-or-later
#include "help.h"

namespace tivaro {

// The path is built anew from the view's folder on each help request.
Text help::helpFilePath() const { return view_.AppPath() + u"/" + kHelpFileName; }

void help::HTMLHelp_ShowTopic(const Text& sTopicFile) { view_.ShowHelp(helpFilePath(), sTopicFile); }

}  // namespace tivaro
