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
  std::vector<std::pair<const QList<SitemapEntry>*, int>> todo{{&sitemap.entries, 1}};
  while (!todo.empty()) {
    const auto [list, level] = todo.back();
    todo.pop_back();
    for (const SitemapEntry& e : *list) {
      ++entries;
      TIVARO_CHECK(level <= kMaxSitemapDepth);
      TIVARO_CHECK(!e.name.isEmpty() || !e.local.isEmpty());
      TIVARO_CHECK(topicPath(e.local).startsWith(u'/'));
      todo.emplace_back(&e.children, level + 1);
    }
  }
  TIVARO_CHECK(entries <= kMaxSitemapEntries);
  return 0;
}
