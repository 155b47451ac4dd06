// SPDX-License-Identifier: GPL-3.0-or-later
// The table-of-contents parser on the forms help files come in.
#include "shell/help/sitemap.h"

#include <QTest>
#include <algorithm>
#include <vector>

#include "qt_test_main.h"

using tivaro::shell::kMaxSitemapDepth;
using tivaro::shell::kMaxSitemapEntries;
using tivaro::shell::parseSitemap;
using tivaro::shell::SitemapEntry;

namespace {

// "name=local" per entry, children in brackets: "A=a.html[B=b.html] C=c.html".
QString render(const QList<SitemapEntry>& entries) {
  QStringList parts;
  for (const SitemapEntry& e : entries) {
    // The equals sign is written even if a side is empty, so an entry without a page shows as
    // "Buch=" and one without a name as "=a.html".
    QString s = e.name + u'=' + e.local;
    // Brackets appear only around children, so the text shows which entry a list was hung on and
    // not just the order of the entries.
    if (!e.children.isEmpty()) s += u'[' + render(e.children) + u']';
    parts << s;
  }
  return parts.join(u' ');
}

QString entry(const QString& name, const QString& local) {
  // Both values are put in as raw markup, which lets a row pass entities or signs to be decoded.
  // The two-argument arg() fills both places in one pass, so a %2 inside a name would not be
  // replaced. The <LI> stays open, as HTML allows.
  return QStringLiteral(
             R"(<LI><OBJECT type="text/sitemap"><param name="Name" value="%1"><param name="Local" value="%2"></OBJECT>)")
      .arg(name, local);
}

}  // namespace

// Both tests take their rows from the slot of the same name ending in _data. The first compares
// whole trees as text through render(). The second would produce far too much text for that and
// only counts entries and levels.
class SitemapTest : public QObject {
  Q_OBJECT
 private slots:
  void parses_data() {
    QTest::addColumn<QString>("hhc");
    QTest::addColumn<QString>("tree");
    QTest::addRow("flat") << "<UL>" + entry("A", "a.html") + entry("B", "b.html") + "</UL>"
                          << "A=a.html B=b.html";
    // The inner list follows its entry's <LI> instead of lying inside an element, and its entries
    // become children of the entry before it. After two closing tags D is back at the top level.
    QTest::addRow("nested") << "<UL>" + entry("A", "a.html") + "<UL>" + entry("B", "b.html") + "<UL>" +
                                   entry("C", "c.html") + "</UL></UL>" + entry("D", "d.html") + "</UL>"
                            << "A=a.html[B=b.html[C=c.html]] D=d.html";
    // Only the object's type tells the two kinds apart, as both hold param tags.
    QTest::addRow("site properties are no entry")
        << R"(<OBJECT type="text/site properties"><param name="Window Styles" value="0x800025"></OBJECT><UL>)" +
               entry("A", "a.html") + "</UL>"
        << "A=a.html";
    QTest::addRow("lower case, single quotes, unquoted, closing tags")
        << R"(<ul><li><object type='text/sitemap'><param name=Name value=Eins><param name='local' value='eins.html'></object></li></ul>)"
        << "Eins=eins.html";
    QTest::addRow("entities and umlauts") << "<UL>" + entry("&Uuml;ber &amp; mehr &#252;&#xFC;", "über.html") + "</UL>"
                                          << "Über & mehr üü=über.html";
    QTest::addRow("book without page") << "<UL>" + entry("Buch", "") + "<UL>" + entry("A", "a.html") + "</UL></UL>"
                                       << "Buch=[A=a.html]";
    // Here it is the param names that repeat within one object. The second Name and Local neither
    // replace the first ones nor start a new entry.
    QTest::addRow("repeated names keep the first")
        << R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="A"><param name="Local" value="a.html"><param name="Name" value="Z"><param name="Local" value="z.html"></OBJECT></UL>)"
        << "A=a.html";
    QTest::addRow("unclosed lists") << "<UL>" + entry("A", "a.html") + "<UL>" + entry("B", "b.html")
                                    << "A=a.html[B=b.html]";
    // Closing tags with no open list must not lead above the top level, and an entry outside of
    // any list still counts.
    QTest::addRow("stray closing list") << "</UL></UL>" + entry("A", "a.html") << "A=a.html";
    QTest::addRow("comment hides an entry")
        << "<UL><!-- " + entry("X", "x.html") + " -->" + entry("A", "a.html") + "</UL>"
        << "A=a.html";
    QTest::addRow("empty") << ""
                           << "";
    // Broken markup: what is not a tag is text, and the scan goes on after it.
    QTest::addRow("comment never closed hides nothing") << "<UL><!-- " + entry("A", "a.html") + "</UL>"
                                                        << "A=a.html";
    QTest::addRow("less-than sign in text") << "<UL>a < b <5 " + entry("A", "a.html") + "</UL>"
                                            << "A=a.html";
    QTest::addRow("tag never closed ends the list") << "<UL>" + entry("A", "a.html") + "<LI><OBJECT type="
                                                    << "A=a.html";
    // The open quote swallows the start of the next tag, so no name is recognised. The page is
    // still found and the entry is kept with an empty name.
    QTest::addRow("quote never closed")
        << "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A><param name=\"Local\" "
           "value=\"a.html\"></OBJECT></UL>"
        << "=a.html";
    // What cannot be decoded stays as typed: 99999999 lies above the last Unicode code point,
    // 0x10FFFF, and 0xD800 is half of a surrogate pair and no character.
    QTest::addRow("entity without semicolon and unknown entity")
        << "<UL>" + entry("a &amp b &foo; &#99999999; &#xD800;", "a.html") + "</UL>"
        << "a &amp b &foo; &#99999999; &#xD800;=a.html";
  }
  void parses() {
    QFETCH(QString, hhc);
    QFETCH(QString, tree);
    const auto sitemap = parseSitemap(hhc);
    QCOMPARE(render(sitemap.entries), tree);
    // Broken markup does not count as truncation; the flag is kept for the limits tested below.
    QVERIFY(!sitemap.truncated);
  }

  // Lists nested or long beyond all reason are cut where the limit lies, and say so.
  void cutsAtTheLimits_data() {
    QTest::addColumn<int>("levels");    // each a list holding one entry and the next level
    QTest::addColumn<int>("siblings");  // entries side by side in the innermost list
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("truncated");
    QTest::addRow("deepest allowed") << kMaxSitemapDepth << 1 << kMaxSitemapDepth << kMaxSitemapDepth << false;
    // The entry on the extra level is dropped and those above it stay, so depth and count both
    // stop at the limit.
    QTest::addRow("one level too deep") << kMaxSitemapDepth + 1 << 1 << kMaxSitemapDepth << kMaxSitemapDepth << true;
    QTest::addRow("fifty thousand levels") << 50000 << 1 << kMaxSitemapDepth << kMaxSitemapDepth << true;
    QTest::addRow("as many entries as allowed") << 1 << kMaxSitemapEntries << 1 << kMaxSitemapEntries << false;
    QTest::addRow("one entry too many") << 1 << kMaxSitemapEntries + 1 << 1 << kMaxSitemapEntries << true;
  }
  void cutsAtTheLimits() {
    QFETCH(int, levels);
    QFETCH(int, siblings);
    QFETCH(int, depth);
    QFETCH(int, count);
    QFETCH(bool, truncated);
    QString hhc;
    // Each of the outer levels - 1 lists holds one entry, and the innermost holds the siblings.
    // For 3 levels and 1 sibling the entries are 1, 2 and x, each a child of the one before,
    // followed by three closing tags.
    for (int i = 1; i < levels; ++i) hhc += "<UL>" + entry(QString::number(i), "a.html");
    hhc += "<UL>" + entry("x", "x.html").repeated(siblings) + QStringLiteral("</UL>").repeated(levels);
    const auto sitemap = parseSitemap(hhc);
    QCOMPARE(sitemap.truncated, truncated);
    int deepest = 0, entries = 0;
    // The function is found through the namespace of its argument, so it needs no using line
    // above. Levels count from 0, hence the + 1 to compare with a depth that starts at 1.
    forEachEntry(sitemap.entries, [&](const SitemapEntry&, int level) {
      ++entries;
      deepest = std::max(deepest, level + 1);
    });
    QCOMPARE(deepest, depth);
    QCOMPARE(entries, count);
  }
};

TIVARO_QTEST_MAIN(SitemapTest)
#include "sitemap_test.moc"
