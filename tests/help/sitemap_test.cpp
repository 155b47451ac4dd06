// The table-of-contents parser on the forms help files come in.
#include "shell/help/sitemap.h"

#include <QTest>

#include "qt_test_main.h"

using tivaro::shell::parseSitemap;
using tivaro::shell::SitemapEntry;

namespace {

// "name=local" per entry, children in brackets: "A=a.html[B=b.html] C=c.html".
QString render(const QList<SitemapEntry>& entries) {
  QStringList parts;
  for (const SitemapEntry& e : entries) {
    QString s = e.name + u'=' + e.local;
    if (!e.children.isEmpty()) s += u'[' + render(e.children) + u']';
    parts << s;
  }
  return parts.join(u' ');
}

QString entry(const QString& name, const QString& local) {
  return QStringLiteral(
             R"(<LI><OBJECT type="text/sitemap"><param name="Name" value="%1"><param name="Local" value="%2"></OBJECT>)")
      .arg(name, local);
}

}  // namespace

class SitemapTest : public QObject {
  Q_OBJECT
 private slots:
  void parses_data() {
    QTest::addColumn<QString>("hhc");
    QTest::addColumn<QString>("tree");
    QTest::addRow("flat") << "<UL>" + entry("A", "a.html") + entry("B", "b.html") + "</UL>"
                          << "A=a.html B=b.html";
    QTest::addRow("nested") << "<UL>" + entry("A", "a.html") + "<UL>" + entry("B", "b.html") + "<UL>" +
                                   entry("C", "c.html") + "</UL></UL>" + entry("D", "d.html") + "</UL>"
                            << "A=a.html[B=b.html[C=c.html]] D=d.html";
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
    QTest::addRow("repeated names keep the first")
        << R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="A"><param name="Local" value="a.html"><param name="Name" value="Z"><param name="Local" value="z.html"></OBJECT></UL>)"
        << "A=a.html";
    QTest::addRow("unclosed lists") << "<UL>" + entry("A", "a.html") + "<UL>" + entry("B", "b.html")
                                    << "A=a.html[B=b.html]";
    QTest::addRow("stray closing list") << "</UL></UL>" + entry("A", "a.html") << "A=a.html";
    QTest::addRow("comment hides an entry")
        << "<UL><!-- " + entry("X", "x.html") + " -->" + entry("A", "a.html") + "</UL>"
        << "A=a.html";
    QTest::addRow("empty") << ""
                           << "";
  }
  void parses() {
    QFETCH(QString, hhc);
    QFETCH(QString, tree);
    QCOMPARE(render(parseSitemap(hhc)), tree);
  }
};

TIVARO_QTEST_MAIN(SitemapTest)
#include "sitemap_test.moc"
