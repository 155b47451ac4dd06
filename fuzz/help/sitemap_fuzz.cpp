// SPDX-License-Identifier: GPL-3.0-or-later
// Contents (.hhc) and index (.hhk) lists: any bytes, read as the viewer reads
// them, give a tree within the depth and size limits.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz/help/check.h"
#include "shell/help/records.h"
#include "shell/help/sitemap.h"

using namespace tivaro::shell;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = decodeHelpText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const Sitemap sitemap = parseSitemap(text);
  int entries = 0;
  forEachEntry(sitemap.entries, [&](const SitemapEntry& e, int level) {
    ++entries;
    TIVARO_CHECK(level + 1 <= kMaxSitemapDepth);
    TIVARO_CHECK(!e.name.isEmpty() || !e.local.isEmpty());
    TIVARO_CHECK(topicPath(e.local).startsWith(u'/'));
  });
  TIVARO_CHECK(entries <= kMaxSitemapEntries);
  return 0;
}
