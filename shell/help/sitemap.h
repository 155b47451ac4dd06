// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of contents and the keyword index of a compiled help file: its
// .hhc and .hhk sitemaps, HTML lists of <OBJECT type="text/sitemap"> entries
// nested by <UL>.
#include <QList>
#include <QString>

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
constexpr qsizetype kMaxSitemapChars = 16 << 20;

// Tolerant of what help compilers and hand-written files leave out: missing
// </LI>, upper or lower case, unquoted attribute values, entities. Entries
// with neither name nor topic are dropped; unbalanced lists are closed at the
// end. Entries deeper than kMaxSitemapDepth, after kMaxSitemapEntries or past
// kMaxSitemapChars are left out.
Sitemap parseSitemap(QStringView hhc);

}  // namespace tivaro::shell
