// SPDX-License-Identifier: GPL-3.0-or-later
// A help page as a screen reader gets it: the words said when it opens, its
// lines as laid out, and its links.
#include <QAccessible>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "qt_test_main.h"
#include "shell/help/pageaccessible.h"

using tivaro::shell::linkAt;
using tivaro::shell::PageAccessible;
using tivaro::shell::pageLinks;
using tivaro::shell::pageSummary;
using tivaro::shell::spokenLink;

namespace {

// A page shown at a fixed width, laid out as on the screen.
class ShownPage {
 public:
  explicit ShownPage(const QString& html, int width = 300) {
    page_.setObjectName(QStringLiteral("page"));
    page_.setHtml(html);
    page_.resize(width, 400);
    page_.show();
  }
  bool exposed() { return QTest::qWaitForWindowExposed(&page_); }
  QTextBrowser& page() { return page_; }
  QAccessibleTextInterface* text() { return QAccessible::queryAccessibleInterface(&page_)->textInterface(); }

 private:
  QTextBrowser page_;
};

const QString kLongParagraph = QStringLiteral(
    "<p>Eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn vierzehn fünfzehn sechzehn "
    "siebzehn achtzehn neunzehn zwanzig einundzwanzig zweiundzwanzig dreiundzwanzig.</p><p>Danach.</p>");

}  // namespace

class PageAccessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PageAccessible::installFor(QTextBrowser::staticMetaObject.className()); }

  void summaryIsTitleAndFirstParagraph_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("said");
    QTest::addRow("title, heading, paragraph")
        << "<html><head><title>Werte eingeben</title></head><body><h1>Werte eingeben</h1>"
           "<p>Sie schreiben  immer\nin das Eingabefeld.</p><p>Zweiter Absatz.</p></body></html>"
        << "Werte eingeben. Sie schreiben immer in das Eingabefeld.";
    QTest::addRow("no title: the first heading")
        << "<h2>Die Hilfe kann nicht angezeigt werden</h2><p>Die Hilfedatei wurde nicht gefunden:</p>"
        << "Die Hilfe kann nicht angezeigt werden. Die Hilfedatei wurde nicht gefunden:";
    QTest::addRow("pictures and empty cells are not words")
        << "<title>Überblick</title><h1><img src=\"uhr.png\">&nbsp;Tivaro</h1><table><tr><td>&nbsp;</td></tr>"
           "</table><p><img src=\"a.png\"> Mit Tivaro rechnen Sie.</p>"
        << "Überblick. Mit Tivaro rechnen Sie.";
    QTest::addRow("a list first") << "<title>Tasten</title><ul><li>F1 öffnet die Hilfe.</li></ul>"
                                  << "Tasten. F1 öffnet die Hilfe.";
    QTest::addRow("only a title") << "<title>Leer</title><p> </p>"
                                  << "Leer";
  }
  void summaryIsTitleAndFirstParagraph() {
    QFETCH(QString, html);
    QFETCH(QString, said);
    QTextDocument doc;
    doc.setHtml(html);
    QCOMPARE(pageSummary(doc), said);
  }

  // Lines are read as laid out: the caret's Down goes to the next of them.
  // Each follows the other without a gap; a paragraph's last line takes its
  // break, and the paragraph is still there as a whole.
  void linesAreTheLinesShown() {
    ShownPage shown(kLongParagraph);
    QVERIFY(shown.exposed());
    QAccessibleTextInterface* text = shown.text();
    QVERIFY(text);
    const QString paragraph = text->text(0, text->characterCount()).section(u'\n', 0, 0) + u'\n';
    int start = -1, end = -1;
    QString joined;
    int lines = 0;
    for (int at = 0; at < int(paragraph.size()); at = end, ++lines) {
      const QString line = text->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
      QCOMPARE(start, at);
      QCOMPARE(line, paragraph.mid(start, end - start));
      joined += line;
    }
    QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
    QCOMPARE(joined, paragraph);
    QVERIFY(joined.endsWith(u'\n'));
    // The caret's Down lands at the start of what textAfterOffset calls the next line.
    QTextCursor caret(shown.page().document());
    shown.page().setTextCursor(caret);
    const QString second = text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
    shown.page().moveCursor(QTextCursor::Down);
    QCOMPARE(shown.page().textCursor().position(), start);
    QVERIFY(!second.isEmpty());
    QCOMPARE(text->textAtOffset(5, QAccessible::ParagraphBoundary, &start, &end), paragraph);
    QCOMPARE(text->textAfterOffset(5, QAccessible::ParagraphBoundary, &start, &end), QStringLiteral("Danach."));
  }

  // A picture is no character to be read out.
  void picturesAreBlanks() {
    ShownPage shown(QStringLiteral("<p><img src=\"x.png\">Uhr</p>"));
    QVERIFY(shown.exposed());
    QAccessibleTextInterface* text = shown.text();
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral(" Uhr"));
    QCOMPARE(text->characterCount(), shown.page().document()->characterCount() - 1);
  }

  // A link is its run of characters with one target, bold words in it too;
  // the caret is on it where the character after it belongs to the link.
  void linksAreFoundWhole() {
    QTextDocument doc;
    doc.setHtml(
        QStringLiteral("<p>Siehe <a href=\"a.html\">Einheit <b>und</b> Tab</a> und "
                       "<a href=\"b.html#x\">Rechnen</a>.</p><p><a href=\"c.html\">Neu</a></p>"));
    const auto links = pageLinks(doc);
    QCOMPARE(links.size(), std::size_t{3});
    QCOMPARE(links[0].href, QStringLiteral("a.html"));
    QCOMPARE(spokenLink(doc, links[0]), QStringLiteral("Einheit und Tab Link"));
    QCOMPARE(links[1].href, QStringLiteral("b.html#x"));
    QCOMPARE(spokenLink(doc, links[1]), QStringLiteral("Rechnen Link"));
    QCOMPARE(links[2].href, QStringLiteral("c.html"));
    const QString plain = doc.toPlainText();
    QCOMPARE(links[0].start, int(plain.indexOf(QStringLiteral("Einheit"))));
    QCOMPARE(links[0].end, int(plain.indexOf(QStringLiteral(" und R"))));

    QTextCursor caret(&doc);
    const auto at = [&](int position) {
      caret.setPosition(position);
      const auto link = linkAt(caret);
      return link ? link->href : QString();
    };
    QCOMPARE(at(links[0].start), QStringLiteral("a.html"));
    QCOMPARE(at(links[0].end - 1), QStringLiteral("a.html"));
    QCOMPARE(at(links[0].end), QString());  // after its last character
    QCOMPARE(at(links[0].start - 1), QString());
    QCOMPARE(at(links[2].start), QStringLiteral("c.html"));
    caret.setPosition(links[1].start);  // a selection: its first character counts
    caret.setPosition(links[1].end, QTextCursor::KeepAnchor);
    QCOMPARE(linkAt(caret)->href, QStringLiteral("b.html#x"));
  }
};

TIVARO_QTEST_MAIN(PageAccessTest)
#include "pageaccess_test.moc"
