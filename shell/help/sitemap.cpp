// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/sitemap.h"

#include <vector>

namespace tivaro::shell {
namespace {

// Turns an HTML sitemap into a tree in two steps. parseSitemap writes the entries to a flat vector
// of Nodes in file order, each with its parent's index or -1 for the top level. assemble then
// moves them into nested lists, leaving the nodes emptied.
struct Node {
  QString name, local;
  int parent;
};

// Parents always precede their children, so the tree is built back to front.
QList<SitemapEntry> assemble(std::vector<Node>& nodes) {
  std::vector<QList<SitemapEntry>> children(nodes.size());
  QList<SitemapEntry> top;
  for (std::size_t i = nodes.size(); i-- > 0;) {
    SitemapEntry e{std::move(nodes[i].name), std::move(nodes[i].local), std::move(children[i])};
    QList<SitemapEntry>& into = nodes[i].parent < 0 ? top : children[static_cast<std::size_t>(nodes[i].parent)];
    // Going backwards, a node's children are complete before it is moved, and prepending restores
    // file order. With A at the top and B and C under it, C goes in first, B before it, then A
    // takes both.
    into.prepend(std::move(e));
  }
  return top;
}

}  // namespace

Sitemap parseSitemap(QStringView hhc) {
  Sitemap result;
  if (hhc.size() > kMaxSitemapChars) {
    hhc = hhc.first(kMaxSitemapChars);
    result.truncated = true;
  }
  std::vector<Node> nodes;
  std::vector<int> lists;  // for each open <UL>: the node its entries belong to (-1: top level)
  int last = -1;           // the entry most recently closed at the current level
  bool inObject = false;
  QString name, local;

  scanHtml(hhc, [&](bool closing, QStringView tag, QStringView rest) {
    if (tag.compare(u"ul", Qt::CaseInsensitive) == 0) {
      if (!closing) {
        // A list belongs to the entry just before it. With none, it inherits the enclosing list's
        // owner, so a doubled <UL> adds no level to the tree.
        lists.push_back(last >= 0 ? last : (lists.empty() ? -1 : lists.back()));
        last = -1;
      } else if (!lists.empty()) {
        // The owner becomes current again, so a second <UL> right after this one adds to the same
        // entry.
        last = lists.back();
        lists.pop_back();
      }
    } else if (tag.compare(u"object", Qt::CaseInsensitive) == 0) {
      if (!closing) {
        inObject = tagAttributes(rest).value(QStringLiteral("type")).compare(u"text/sitemap", Qt::CaseInsensitive) == 0;
        name.clear();
        local.clear();
      } else if (inObject) {
        inObject = false;
        if (name.isEmpty() && local.isEmpty()) return true;
        // Counts open lists: an entry inside 32 is kept, one inside 33 dropped. Scanning goes on,
        // as later entries may lie less deep.
        if (lists.size() > std::size_t(kMaxSitemapDepth)) {
          result.truncated = true;
          return true;
        }
        if (nodes.size() >= std::size_t(kMaxSitemapEntries)) {
          result.truncated = true;
          return false;
        }
        nodes.push_back({name, local, lists.empty() ? -1 : lists.back()});
        last = int(nodes.size()) - 1;
      }
    } else if (tag.compare(u"param", Qt::CaseInsensitive) == 0 && inObject) {
      const auto a = tagAttributes(rest);
      const QString key = a.value(QStringLiteral("name")).toLower();
      // Merged files repeat Name/Local; the first pair is the entry's own.
      if (key == u"name" && name.isEmpty())
        name = a.value(QStringLiteral("value")).trimmed();
      else if (key == u"local" && local.isEmpty())
        local = a.value(QStringLiteral("value")).trimmed();
    }
    return true;
  });
  result.entries = assemble(nodes);
  return result;
}

}  // namespace tivaro::shell
