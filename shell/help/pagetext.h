// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the viewer needs to know of a page before it shows or searches it:
// its title, its words, and whether it is built so deep that laying it out
// would exhaust the stack or take minutes (the text layout's time doubles
// with every level of nested tables).
#include <QByteArray>
#include <QString>

namespace tivaro::shell {

constexpr int kMaxPageDepth = 64;      // nested elements
constexpr int kMaxPageTableDepth = 8;  // nested tables
constexpr qsizetype kMaxPageBytes = 4 << 20;

struct PageText {
  QString title;            // of <title>, blanks collapsed
  QString text;             // the visible text of <body>, entities decoded, blanks collapsed
  bool tooComplex = false;  // deeper or larger than the limits above: not to be shown
  int tables = 0;           // the deepest nesting of tables the text layout builds from it
};

// A page's text as it is shown: in the code its byte order mark or <meta
// charset> names, else UTF-8 where it is valid, else Latin-1.
QString decodePage(const QByteArray& html);

// The page is read as the text layout reads it, element for element: where
// it puts each element in the tree (a cell without a row opens a table of
// its own) and where a closing tag ends one.
PageText readPage(const QByteArray& html);
PageText readPageText(const QString& html);

}  // namespace tivaro::shell
