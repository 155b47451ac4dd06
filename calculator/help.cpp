// SPDX-License-Identifier: GPL-3.0-or-later
#include "help.h"

namespace tivaro {

Text help::helpFilePath() const { return services_.AppPath() + u"/" + kHelpFileName; }

// Builds the path anew on each call and passes the topic on unchanged, even when empty.
void help::HTMLHelp_ShowTopic(const Text& sTopicFile) { services_.ShowHelp(helpFilePath(), sTopicFile); }

}  // namespace tivaro
