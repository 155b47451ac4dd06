// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/pagetext.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "shell/help/htmlscan.h"
#include "shell/help/records.h"

namespace tivaro::shell {
namespace {

// The element kinds whose place in the tree the text layout decides itself.
bool isVoid(const QString& e) {
  return e == u"img" || e == u"hr" || e == u"br" || e == u"meta";  // closed at once
}

bool isHidden(const QString& e) {
  return e == u"head" || e == u"link" || e == u"meta" || e == u"script" || e == u"style" || e == u"title";
}

bool isBlock(const QString& e) {
  static const QSet<QString> blocks = {
      QStringLiteral("blockquote"), QStringLiteral("body"), QStringLiteral("caption"), QStringLiteral("center"),
      QStringLiteral("dd"),         QStringLiteral("div"),  QStringLiteral("dl"),      QStringLiteral("dt"),
      QStringLiteral("h1"),         QStringLiteral("h2"),   QStringLiteral("h3"),      QStringLiteral("h4"),
      QStringLiteral("h5"),         QStringLiteral("h6"),   QStringLiteral("hr"),      QStringLiteral("li"),
      QStringLiteral("ol"),         QStringLiteral("p"),    QStringLiteral("pre"),     QStringLiteral("td"),
      QStringLiteral("th"),         QStringLiteral("ul"),
  };
  return blocks.contains(e);
}

// Where an element may stand: rows in tables, cells in rows, and so on.
bool allowedIn(const QString& e, const QString& parent) {
  if (e == u"dd" || e == u"dt") return parent == u"dl";
  if (e == u"tr") return parent == u"table" || parent == u"thead" || parent == u"tbody" || parent == u"tfoot";
  if (e == u"td" || e == u"th") return parent == u"tr";
  if (e == u"thead" || e == u"tbody" || e == u"tfoot" || e == u"caption") return parent == u"table";
  if (e == u"body") return parent != u"head";
  return true;
}

bool isInline(const QString& e) {
  static const QSet<QString> inlines = {
      QStringLiteral("a"),      QStringLiteral("abbr"), QStringLiteral("b"),     QStringLiteral("big"),
      QStringLiteral("code"),   QStringLiteral("em"),   QStringLiteral("font"),  QStringLiteral("i"),
      QStringLiteral("kbd"),    QStringLiteral("s"),    QStringLiteral("small"), QStringLiteral("span"),
      QStringLiteral("strong"), QStringLiteral("sub"),  QStringLiteral("sup"),   QStringLiteral("tt"),
      QStringLiteral("u"),      QStringLiteral("var"),
  };
  return inlines.contains(e);
}

// The open elements, innermost last, as the text layout nests them.
class ElementTree {
 public:
  // False when the page nests deeper than the limits.
  bool open(const QString& tag, bool selfClosing) {
    const QString e = kind(tag);
    if (e == u"td" && !isOpen(u"tr") && !(push(QStringLiteral("table")) && push(QStringLiteral("tr")))) return false;
    if (e == u"tr" && !isOpen(u"table") && !push(QStringLiteral("table"))) return false;
    std::size_t parent = open_.size();  // the element's parent is open_[parent - 1]
    if (e == u"p") {                    // a paragraph in a paragraph ends it, also across inline elements
      std::size_t block = parent;
      while (block > 0 && !isBlock(kind(open_[block - 1]))) --block;
      if (block > 0 && kind(open_[block - 1]) == u"p") parent = block;
    }
    if ((e == u"p" || e == u"li") && parent > 0 && kind(open_[parent - 1]) == e) --parent;
    while (parent > 0 && !allowedIn(e, kind(open_[parent - 1]))) --parent;
    closeDownTo(parent);
    return isVoid(e) || selfClosing || push(tag);
  }

  // Ends the innermost open element of that name and all inside it; a name
  // that is not open changes nothing.
  void close(const QString& tag) {
    for (std::size_t k = open_.size(); k-- > 0;)
      if (open_[k] == tag) return closeDownTo(k);
  }

  int deepestTables() const { return deepestTables_; }

 private:
  static QString kind(const QString& tag) { return tag == u"qt" ? QStringLiteral("body") : tag; }
  bool isOpen(QStringView e) const { return std::find(open_.begin(), open_.end(), e) != open_.end(); }

  bool push(const QString& tag) {
    if (int(open_.size()) == kMaxPageDepth) return false;
    if (tag == u"table") {
      // Inside a cell, a table nests one deeper than the cell's. Elsewhere in
      // a table the text layout puts it where it left off, in the last cell
      // of whatever table came last there, as deep as that went.
      int depth = 1;
      if (!tables_.empty()) {
        const Table& outer = tables_.back();
        bool inCell = false;
        for (std::size_t k = open_.size(); !inCell && k-- > outer.at + 1;)
          inCell = open_[k] == u"td" || open_[k] == u"th";
        depth = (inCell ? outer.depth : std::max(outer.depth, outer.deepestInside)) + 1;
      }
      depth = std::max(depth, stranded_ + 1);
      if (depth > kMaxPageTableDepth) return false;
      for (Table& t : tables_) t.deepestInside = std::max(t.deepestInside, depth);
      tables_.push_back({open_.size(), depth, 0});
      deepestTables_ = std::max(deepestTables_, depth);
    }
    open_.push_back(tag);
    return true;
  }

  // The text layout ends tables by how deep the next element stands, and
  // passes over hidden ones (a script, the head): a table ended there, or in
  // there, may stay open for it, and what comes next lands in its last cell.
  void closeDownTo(std::size_t size) {
    const bool hidden = std::any_of(open_.begin(), open_.end(), [](const QString& e) { return isHidden(e); });
    open_.resize(std::min(open_.size(), size));
    for (; !tables_.empty() && tables_.back().at >= open_.size(); tables_.pop_back())
      if (hidden) stranded_ = std::max({stranded_, tables_.back().depth, tables_.back().deepestInside});
  }

  struct Table {
    std::size_t at;  // its place in open_
    int depth, deepestInside;
  };
  std::vector<QString> open_;  // never more than kMaxPageDepth
  std::vector<Table> tables_;  // the open tables, innermost last
  int deepestTables_ = 0;
  int stranded_ = 0;  // the deepest table ended where the layout may not end it
};

void appendCollapsed(QString& out, const QString& text) {
  for (QChar c : text) {
    // The last character of `out` carries the state from one call to the next, so blanks collapse
    // across chunks too: "a " followed by " b" gives "a b". Leading blanks are dropped, and one
    // may remain at the end for readPage to trim.
    if (c.isSpace()) {
      if (!out.isEmpty() && out.back() != u' ') out += u' ';
    } else {
      out += c;
    }
  }
}

}  // namespace

QString decodePage(const QByteArray& html) {
  if (const auto named = QStringConverter::encodingForHtml(html)) {
    QStringDecoder decoder(*named);
    QString text = decoder(html);
    if (!decoder.hasError()) return text;
  }
  return decodeHelpText(html);
}

PageText readPage(const QByteArray& html) {
  if (html.size() > kMaxPageBytes) {
    PageText page;
    page.tooComplex = true;
    return page;
  }
  return readPageText(decodePage(html));
}

PageText readPageText(const QString& source) {
  PageText page;
  if (source.size() > kMaxPageBytes) {
    page.tooComplex = true;
    return page;
  }
  ElementTree tree;
  enum class In { Other, Title, Hidden, Body } in = In::Other;
  QString title, text;

  scanPageHtml(
      source,
      [&](const PageTag& tag) {
        const QString& e = tag.element;
        if (e.isEmpty()) return true;
        const bool closing = tag.closing;
        if (e == u"title") in = closing ? In::Other : In::Title;
        if (e == u"script" || e == u"style") in = closing ? In::Body : In::Hidden;
        if (e == u"body" && !closing) in = In::Body;
        // Block elements part words, as they do on screen.
        if (!isInline(e) && !text.isEmpty() && text.back() != u' ') text += u' ';
        if (closing) {
          tree.close(e);
          return true;
        }
        page.tooComplex = !tree.open(e, tag.selfClosing);
        return !page.tooComplex;
      },
      [&](QStringView chunk) {
        if (in == In::Title)
          appendCollapsed(title, decodeEntities(chunk));
        else if (in == In::Body || in == In::Other)
          appendCollapsed(text, decodeEntities(chunk));
        return true;
      });
  page.tables = tree.deepestTables();
  if (page.tooComplex) return page;
  page.title = title.trimmed();
  page.text = text.trimmed();
  return page;
}

}  // namespace tivaro::shell
