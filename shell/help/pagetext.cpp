// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/pagetext.h"

#include <QSet>
#include <vector>

#include "shell/help/htmlscan.h"
#include "shell/help/records.h"

namespace tivaro::shell {
namespace {

// Elements that hold nothing, or that HTML closes by itself at the next one
// of their kind: neither makes a page deeper.
bool opensNoLevel(const QString& e) {
  // Names are in lower case; readPage lowers each tag before it asks.
  static const QSet<QString> flat = {
      QStringLiteral("area"),     QStringLiteral("base"),     QStringLiteral("br"),    QStringLiteral("col"),
      QStringLiteral("embed"),    QStringLiteral("hr"),       QStringLiteral("img"),   QStringLiteral("input"),
      QStringLiteral("link"),     QStringLiteral("meta"),     QStringLiteral("param"), QStringLiteral("source"),
      QStringLiteral("wbr"),      QStringLiteral("p"),        QStringLiteral("li"),    QStringLiteral("dt"),
      QStringLiteral("dd"),       QStringLiteral("tr"),       QStringLiteral("td"),    QStringLiteral("th"),
      QStringLiteral("thead"),    QStringLiteral("tbody"),    QStringLiteral("tfoot"), QStringLiteral("option"),
      QStringLiteral("!doctype"), QStringLiteral("colgroup"),
  };
  return flat.contains(e);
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

PageText readPage(const QByteArray& html) {
  PageText page;
  // The size is checked before decoding, so an oversized page costs no second copy.
  if (html.size() > kMaxPageBytes) {
    page.tooComplex = true;
    return page;
  }
  const QString source = decodeHelpText(html);
  std::vector<QString> open;  // never deeper than kMaxPageDepth
  int tables = 0;
  // Text in Other is collected like that in Body, so a page without a <body> tag still yields its
  // words. Hidden covers scripts and styles, whose text is dropped.
  enum class In { Other, Title, Hidden, Body } in = In::Other;
  QString title, text;

  scanHtml(
      source,
      [&](bool closing, QStringView tag, QStringView) {
        const QString e = tag.toString().toLower();
        if (e == u"title") in = closing ? In::Other : In::Title;
        if (e == u"script" || e == u"style") in = closing ? In::Body : In::Hidden;
        if (e == u"body" && !closing) in = In::Body;
        // Block elements part words, as they do on screen.
        if (!isInline(e) && !text.isEmpty() && text.back() != u' ') text += u' ';
        // These elements never enter `open`, whether opening or closing. A long list with no </li>
        // therefore stays at the same depth.
        if (opensNoLevel(e)) return true;
        if (!closing) {
          // Checked before the push: 64 open elements are allowed and the 65th is refused, as is a
          // ninth table inside eight others.
          if (int(open.size()) == kMaxPageDepth || (e == u"table" && tables == kMaxPageTableDepth)) {
            page.tooComplex = true;
            return false;
          }
          open.push_back(e);
          if (e == u"table") ++tables;
          return true;
        }
        // A closing tag ends its element and whatever was left open inside.
        for (std::size_t k = open.size(); k-- > 0;) {
          // The search runs from the innermost element outwards. With div, table and b open,
          // </div> removes all three and lowers `tables` by one. A closing tag that matches
          // nothing leaves the stack as it is.
          if (open[k] != e) continue;
          while (open.size() > k) {
            // `tables` must fall with each table removed, or tables standing one after another
            // would count as nested.
            if (open.back() == u"table") --tables;
            open.pop_back();
          }
          break;
        }
        return true;
      },
      [&](QStringView chunk) {
        if (in == In::Title)
          appendCollapsed(title, decodeEntities(chunk));
        else if (in == In::Body || in == In::Other)
          appendCollapsed(text, decodeEntities(chunk));
        return true;
      });
  // Whatever was gathered before the limit is discarded; title and text stay empty.
  if (page.tooComplex) return page;
  page.title = title.trimmed();
  page.text = text.trimmed();
  return page;
}

}  // namespace tivaro::shell
