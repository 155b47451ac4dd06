// SPDX-License-Identifier: GPL-3.0-or-later
// The help search on a handful of made-up pages: which pages it finds for
// what is typed, and in which order.
#include "shell/help/search.h"

#include <QTest>

#include "qt_test_main.h"
#include "shell/help/pagetext.h"

using namespace tivaro::shell;

namespace {

QByteArray page(const char* title, const char* body) {
  return QByteArray("<html><head><title>") + title + "</title></head><body>" + body + "</body></html>";
}

// Added in this order; the search keeps it where scores tie.
HelpSearch pages() {
  HelpSearch s;
  s.addPage(QStringLiteral("/kalender.html"), page("Der Kalender", "<p>Ein Monat hat 30 Tage, ein Jahr 365.</p>"));
  s.addPage(QStringLiteral("/kopieren.html"),
            page("Kopieren und Einf&uuml;gen", "<p>Eine <b>negative</b> Zeit wird nicht kopiert.</p>"));
  s.addPage(QStringLiteral("/negativ.html"), page("Negative Zeit und CE",
                                                  "<p>Negative Zeit entsteht, wenn mehr abgezogen wird. Negative Zeit "
                                                  "l&ouml;scht CE.</p>"));
  s.addPage(QStringLiteral("/ohne.html"), "<body><p>Eine Zeit ohne Titel, negative Zahlen gibt es nicht.</p></body>");
  s.addPage(QStringLiteral("/tief.html"), "<body>" + QByteArray("<div>").repeated(kMaxPageDepth + 1) + "Zeit");
  return s;
}

}  // namespace

class SearchTest : public QObject {
  Q_OBJECT
 private slots:
  void words_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("words");
    QTest::addRow("blanks collapsed") << "  negative \t zeit " << QStringList{"negative", "zeit"};
    QTest::addRow("nothing") << " \n " << QStringList{};
  }
  void words() {
    QFETCH(QString, typed);
    QFETCH(QStringList, words);
    QCOMPARE(searchWords(typed), words);
  }

  void find_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("paths");  // best first
    // The phrase twice in the text and once in the title, once in the text,
    // then only the words apart: in the order the pages came.
    QTest::addRow("phrase ranks") << "negative zeit" << QStringList{"/negativ.html", "/kopieren.html", "/ohne.html"};
    QTest::addRow("letter case ignored") << "NEGATIVE ZEIT"
                                         << QStringList{"/negativ.html", "/kopieren.html", "/ohne.html"};
    QTest::addRow("every word must be there") << "Zeit Xylophon" << QStringList{};
    QTest::addRow("a word of the title counts") << "kalender monat" << QStringList{"/kalender.html"};
    QTest::addRow("entities decoded") << "löscht" << QStringList{"/negativ.html"};
    QTest::addRow("a page too deep to show is not searched")
        << "zeit" << QStringList{"/negativ.html", "/kopieren.html", "/ohne.html"};
    QTest::addRow("nothing typed") << "" << QStringList{};
  }
  void find() {
    QFETCH(QString, typed);
    QFETCH(QStringList, paths);
    const HelpSearch search = pages();
    QStringList got;
    for (const HelpSearch::Page* p : search.find(searchWords(typed))) got << p->path;
    QCOMPARE(got, paths);
  }

  void untitledPageListedByPath() {
    const HelpSearch search = pages();
    const auto found = search.find({QStringLiteral("Titel")});
    QCOMPARE(found.size(), std::size_t{1});
    QCOMPARE(found.front()->title, QStringLiteral("/ohne.html"));
  }
};

TIVARO_QTEST_MAIN(SearchTest)
#include "search_test.moc"
