// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of contents and the keyword index of a compiled help file: its
// .hhc and .hhk sitemaps, HTML lists of <OBJECT type="text/sitemap"> entries
// nested by <UL>.
#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "shell/help/htmlscan.h"

namespace tivaro::shell {

struct SitemapEntry {
  QString name;   // the entry's "Name" parameter
  QString local;  // its "Local" parameter: a topic inside the file, may be empty
  QList<SitemapEntry> children;
};

struct Sitemap {
  QList<SitemapEntry> entries;
  bool truncated = false;  // entries beyond the limits below were left out
};

// No real contents list comes near these; beyond them a file is made to
// harm, and the tree it gives is cut rather than built.
constexpr int kMaxSitemapDepth = 32;
constexpr int kMaxSitemapEntries = 20000;

// Visits every entry in file order with its depth (0 for the top level),
// without recursion, so no tree can exhaust the stack.
template <class Visit>
void forEachEntry(const QList<SitemapEntry>& top, Visit visit) {
  std::vector<std::pair<const SitemapEntry*, int>> todo;
  for (auto it = top.crbegin(); it != top.crend(); ++it) todo.emplace_back(&*it, 0);
  while (!todo.empty()) {
    const auto [e, level] = todo.back();
    todo.pop_back();
    visit(*e, level);
    for (auto it = e->children.crbegin(); it != e->children.crend(); ++it) todo.emplace_back(&*it, level + 1);
  }
}
constexpr qsizetype kMaxSitemapChars = 16 << 20;

// Tolerant of what help compilers and hand-written files leave out: missing
// </LI>, upper or lower case, unquoted attribute values, entities. Entries
// with neither name nor topic are dropped; unbalanced lists are closed at the
// end. Entries deeper than kMaxSitemapDepth, after kMaxSitemapEntries or past
// kMaxSitemapChars are left out.
Sitemap parseSitemap(QStringView hhc);

}  // namespace tivaro::shell
