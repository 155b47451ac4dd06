// SPDX-License-Identifier: GPL-3.0-or-later
// The page check against Qt's own HTML reader, on the same text: wherever the
// check lets a page through, the tables Qt builds from it nest no deeper than
// the check counted. An input is read either as text or, byte by byte, as
// pieces of markup, which finds the disagreements much sooner.
#include <QGuiApplication>
#include <QStringList>
#include <QTextDocument>
#include <QTextFrame>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz/help/check.h"
#include "shell/help/pagetext.h"

using namespace tivaro::shell;

namespace {

// As the tests count them: a picture's empty frame holds nothing to lay out.
int laidOutTables(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  int deepest = 0;
  std::vector<std::pair<QTextFrame*, int>> todo{{doc.rootFrame(), 0}};
  while (!todo.empty()) {
    const auto [frame, depth] = todo.back();
    todo.pop_back();
    deepest = qMax(deepest, depth);
    for (QTextFrame* child : frame->childFrames())
      if (child->firstPosition() <= child->lastPosition()) todo.emplace_back(child, depth + 1);
  }
  return deepest;
}

const QStringList& pieces() {
  static const QStringList all{
      "<table>",
      "</table>",
      "<tr>",
      "</tr>",
      "<td>",
      "</td>",
      "<th>",
      "</th>",
      "<p>",
      "</p>",
      "<li>",
      "</li>",
      "<ul>",
      "<div>",
      "</div>",
      "<b>",
      "</b>",
      "<!--",
      "-->",
      "\"",
      "'",
      ">",
      "<",
      "/",
      "<!x>",
      " ",
      "=",
      "\\",
      " title=\"",
      " t='",
      "&#116;",
      "<caption>",
      "</caption>",
      "<thead>",
      "<tbody>",
      "</tbody>",
      "<body>",
      "<head>",
      "</head>",
      "<qt>",
      "<dl>",
      "<dd>",
      "<img/>",
      "<br>",
      "</ ",
      "ta",
      "ble",
      "x",
      "<pre>",
      "<h1>",
      "<center>",
      "<span title=\"<",
      "\n",
      "<tfoot>",
      "<table style=\"-qt-table-type: frame\">",
      "<span style=\"display:block\">",
      " style=\"display:inline\">",
      "<p style=\"float:left\">",
      "<style>",
      "</style>",
      "<script>",
      "</script>",
      "&",
  };
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "pagelayout_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);  // fonts for the documents
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  QString html;
  if (data[0] % 2 == 0) {
    for (std::size_t i = 1; i < size; ++i) html += pieces()[data[i] % pieces().size()];
  } else {
    html = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  }
  const PageText page = readPageText(html);
  if (page.tooComplex) return 0;
  TIVARO_CHECK(laidOutTables(html) <= page.tables);
  return 0;
}
