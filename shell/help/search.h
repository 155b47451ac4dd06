// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer's search over the pages of a help file: every page's title and
// words, held in memory (a help file is small), and the pages that hold all
// the words asked for, best first.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tivaro::shell {

// The words of what the user typed, blanks collapsed.
QStringList searchWords(const QString& typed);

class HelpSearch {
 public:
  struct Page {
    QString path, title, text;
  };

  // Reads a page for the search; one too large or too deep to show is left
  // out, as it is never shown either. A page without a title is listed by path.
  void addPage(const QString& path, const QByteArray& html);
  bool isEmpty() const { return pages_.empty(); }

  // The pages that hold every word, in text or title, letter case ignored.
  // Those with the words side by side, and more often, come first; the
  // phrase in a title counts twice. Pages that score alike keep the order in
  // which they were added.
  std::vector<const Page*> find(const QStringList& words) const;

 private:
  std::vector<Page> pages_;
};

}  // namespace tivaro::shell
