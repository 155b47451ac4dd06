// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/search.h"

#include <algorithm>
#include <utility>

#include "shell/help/pagetext.h"

namespace tivaro::shell {

// Ranks the pages of a help file against the words a user typed. addPage stores what readPage
// extracts, and searchWords makes the list that find takes. The pointers find returns lead into
// pages_, so a later addPage can invalidate them.
QStringList searchWords(const QString& typed) { return typed.simplified().split(u' ', Qt::SkipEmptyParts); }

void HelpSearch::addPage(const QString& path, const QByteArray& html) {
  PageText p = readPage(html);
  if (p.tooComplex) return;
  if (p.title.isEmpty()) p.title = path;
  pages_.push_back({path, std::move(p.title), std::move(p.text)});
}

std::vector<const HelpSearch::Page*> HelpSearch::find(const QStringList& words) const {
  if (words.isEmpty()) return {};
  const QString phrase = words.join(u' ');
  std::vector<std::pair<qsizetype, const Page*>> found;
  for (const Page& p : pages_) {
    const auto holds = [&p](const QString& w) {
      return p.text.contains(w, Qt::CaseInsensitive) || p.title.contains(w, Qt::CaseInsensitive);
    };
    if (!std::all_of(words.begin(), words.end(), holds)) continue;
    // Three phrase hits in the text and one in the title score 3 + 2 = 5. A page holding the words
    // only apart scores 0 and is still listed.
    found.emplace_back(
        p.text.count(phrase, Qt::CaseInsensitive) + qsizetype{2} * p.title.contains(phrase, Qt::CaseInsensitive), &p);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const Page*> out;
  out.reserve(found.size());
  for (const auto& hit : found) out.push_back(hit.second);
  return out;
}

}  // namespace tivaro::shell
