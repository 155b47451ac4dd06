// SPDX-License-Identifier: GPL-3.0-or-later
// The page check against the text layout itself: the tables the check counts
// on a page are at least those Qt's own HTML reader builds from the same
// text, for hostile markup and for many pages made of its pieces at random.
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <utility>
#include <vector>

#include "qt_test_main.h"
#include "shell/help/pagetext.h"

using namespace tivaro::shell;

namespace {

// The deepest nesting of frames (tables) in the document Qt builds from
// `html`. A picture stands in an empty frame of its own, which holds nothing
// to lay out.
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

QString nested(int levels) {
  return QStringLiteral("<table><tr><td>").repeated(levels) + u'x' +
         QStringLiteral("</td></tr></table>").repeated(levels);
}

}  // namespace

class PageCheckTest : public QObject {
  Q_OBJECT
 private slots:
  // Markup where a reader that ends a tag at the first '>' or knows fewer
  // ways to open a table sees less than Qt lays out.
  void hostileMarkupIsSeenAsLaidOut_data() {
    QTest::addColumn<QString>("html");
    const QString deep = nested(kMaxPageTableDepth + 1);
    QTest::addRow("'>' in a quoted value, then a comment") << "<p title=\"x><!--\">" + deep + "-->";
    QTest::addRow("'>' in a single-quoted value") << "<p title='x><!--'>" + deep + "-->";
    QTest::addRow("escaped quote in a single-quoted value") << "<p title='x\\'><!--'>" + deep + "-->";
    QTest::addRow("'>' in a quoted attribute name") << "<p \"a><!--\"=1>" + deep + "-->";
    QTest::addRow("blank before the comment's '!'") << "< !-- x -- > " + deep + "-->";
    QTest::addRow("tag name in quotes") << QStringLiteral("<\"table\"><tr><td>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("entity in a tag name") << QStringLiteral("<ta&#98;le><tr><td>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("blank before a closing tag's name does not close")
        << QStringLiteral("<table><tr><td></ table>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("cells without rows open tables")
        << "<table><tr><td>" + QStringLiteral("</tr><td>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("rows without tables open tables")
        << QStringLiteral("<div><tr><td></div>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("a closing tag for an element moved out of the way")
        << QStringLiteral("<table><tr><td><div><td><table><tr><td></div>").repeated(kMaxPageTableDepth);
    QTest::addRow("quoted '>' after a closing tag's name") << "</p title=\">\"><!--" + deep + "-->";
    QTest::addRow("text that looks like an entity after a '&' in a tag name")
        << "<table><tr><td>" + QStringLiteral("</tr><&<td>&#116;<td>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("tables ended inside a script")
        << "<script>" + QStringLiteral("<p><td></tr>").repeated(kMaxPageTableDepth + 1);
    QTest::addRow("unterminated tag at the end")
        << QStringLiteral("<table><tr><td>").repeated(kMaxPageTableDepth) + "<table";
  }
  void hostileMarkupIsSeenAsLaidOut() {
    QFETCH(QString, html);
    const int laidOut = laidOutTables(html);
    const PageText page = readPageText(html);
    QVERIFY2(laidOut > kMaxPageTableDepth || page.tables >= laidOut,
             qPrintable(QStringLiteral("Qt %1, check %2").arg(laidOut).arg(page.tables)));
    QVERIFY2(page.tooComplex == (laidOut > kMaxPageTableDepth) || page.tooComplex,
             qPrintable(QStringLiteral("Qt %1 tables, check lets it through").arg(laidOut)));
  }

  // Pages that only look odd are shown: what Qt lays out flat stays flat.
  void oddButFlatMarkupIsShown_data() {
    QTest::addColumn<QString>("html");
    QTest::addRow("self-closed elements") << QStringLiteral("<div/>").repeated(500) + nested(2);
    QTest::addRow("unclosed rows and cells") << "<table>" + QStringLiteral("<tr><td>a<td>b").repeated(500) + "</table>";
    QTest::addRow("unclosed items") << "<ul>" + QStringLiteral("<li>a").repeated(500);
    QTest::addRow("'>' in quoted values") << QStringLiteral("<table title=\"a>b\"><tr><td>x</table>").repeated(100);
  }
  void oddButFlatMarkupIsShown() {
    QFETCH(QString, html);
    const PageText page = readPageText(html);
    QVERIFY(!page.tooComplex);
    QCOMPARE(page.tables, laidOutTables(html));
  }

  // Pages of random pieces of markup, from a fixed seed: wherever the check
  // lets a page through, it has seen at least the tables Qt builds.
  void randomPagesAreSeenAsLaidOut() {
    const QStringList pieces{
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
        "<table style=\"-qt-table-type: frame\">",
        "<span style=\"display:block\">",
        " style=\"display:inline\">",
        "<p style=\"float:left\">",
    };
    const auto missesTables = [](const QStringList& page) {
      const QString html = page.join(QString());
      const PageText seen = readPageText(html);
      return !seen.tooComplex && seen.tables < laidOutTables(html);
    };
    QRandomGenerator random(35);
    for (int run = 0; run < 20000; ++run) {
      QStringList page;
      for (int i = random.bounded(1, 80); i > 0; --i) page << pieces[random.bounded(int(pieces.size()))];
      if (!missesTables(page)) continue;
      // Shown as short as it still fails: each piece left out that it does not need.
      for (qsizetype i = page.size(); i-- > 0;) {
        QStringList shorter = page;
        shorter.removeAt(i);
        if (missesTables(shorter)) page = shorter;
      }
      QFAIL(qPrintable(QStringLiteral("Qt builds %1 tables, the check sees %2: %3")
                           .arg(laidOutTables(page.join(QString())))
                           .arg(readPageText(page.join(QString())).tables)
                           .arg(page.join(u'|'))));
    }
  }
};

TIVARO_QTEST_MAIN(PageCheckTest)
#include "pagecheck_test.moc"
