// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's placement on screens of every size, and the readers of a help
// file's records and pages on what a made-up file may hold.
#include <QTest>

#include "qt_test_main.h"
#include "shell/help/pagetext.h"
#include "shell/help/placement.h"
#include "shell/help/records.h"

using namespace tivaro::shell;

namespace {

// Low byte first, whatever the byte order of the machine. Only the low 16 bits survive, so 0x1234
// becomes 34 12 and a larger value wraps without notice.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
// The low half goes first, so 0x54 becomes 54 00 00 00. The parameter is unsigned, so 0xFFFFFFFF
// comes out as four FF bytes.
QByteArray le32(quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }
// Code, data size, data, with no padding between records. The size has 16 bits, so data must stay
// below 65536 bytes for the head to match it.
QByteArray record(int code, const QByteArray& data) { return le16(code) + le16(int(data.size())) + data; }

// A #WINDOWS record of one window type whose texts lie at the given #STRINGS offsets.
QByteArray windows(quint32 title, quint32 contents, quint32 index, quint32 topic) {
  // The entry is 0xC4 bytes of zeros, and with the count and the entry size in front the record
  // has 8 + 196 = 204 bytes. Rows that damage a record rely on this layout: the count at byte 0,
  // the entry size at byte 4.
  QByteArray entry(0xC4, '\0');
  // Replaces four bytes by four, so the entry keeps its size and the other fields stay in place.
  const auto put = [&entry](int at, quint32 v) { entry.replace(at, 4, le32(v)); };
  put(0x14, title);
  put(0x60, contents);
  put(0x64, index);
  put(0x68, topic);
  return le32(1) + le32(quint32(entry.size())) + entry;
}

// A directory of chunks of 0x1000 bytes. A listing chunk holds its names with
// made-up section, offset and length; an index chunk only its signature.
QByteArray encint(quint64 v) {
  // Seven bits per byte, highest group first, with the top bit set on each byte but the last. 300
  // becomes 82 2C (2 * 128 + 44), and 0 still gives one byte.
  QByteArray out(1, char(v & 0x7F));
  while (v >>= 7) out.prepend(char(0x80 | (v & 0x7F)));
  return out;
}
QByteArray listing(const QList<QByteArray>& names) {
  QByteArray entries;
  // For a name under 128 bytes an entry takes five bytes more than the name: one for its length,
  // one for section 0, two for offset 300, one for length 77.
  for (const QByteArray& n : names) entries += encint(quint64(n.size())) + n + encint(0) + encint(300) + encint(77);
  // The signature and four 32-bit fields make up the 0x14 bytes of head. Head and entries must fit
  // into 0x1000 bytes, as the free space written behind the signature and the padding are both the
  // remainder.
  const int used = 0x14 + int(entries.size());
  return "PMGL" + le32(quint32(0x1000 - used)) + le32(0) + le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + entries +
         QByteArray(0x1000 - used, '\0');
}
// A count of 0 stands for the real number of chunks; any other value goes into the header as it
// is, so that a row can claim more chunks than follow.
QByteArray directoryOf(const QList<QByteArray>& chunks, quint32 count = 0) {
  QByteArray head = "ITSP" + le32(1) + le32(0x54) + le32(10) + le32(0x1000) + le32(2) + le32(2) + le32(0) +
                    le32(2) /* the first listing chunk, as compilers may set it */ + le32(2) + le32(0xFFFFFFFF) +
                    le32(count ? count : quint32(chunks.size()));
  // The signature and eleven fields fill 48 bytes; zeros bring the header to the 0x54 it states as
  // its own length, where the first chunk begins.
  head += QByteArray(0x54 - head.size(), '\0');
  for (const QByteArray& c : chunks) head += c;
  return head;
}

}  // namespace

// Qt Test runs each test slot once per row of the slot of the same name with "_data" added. The
// columns a data slot adds must agree in name and type with what the test slot fetches.
class HelpDataTest : public QObject {
  Q_OBJECT
 private slots:
  // Calculator 436x560 with its frame; a frame adds 10x30.
  void placement_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("caller");
    QTest::addColumn<bool>("covers");  // whether the viewer has to lie over the calculator
    const QSize calc(436, 560);
    for (const QSize s : {QSize(640, 480), QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
      const QRect screen(QPoint(0, 0), s);
      const QString name = QStringLiteral("%1x%2 ").arg(s.width()).arg(s.height());
      // Beside a calculator in a corner, 640 leaves 204 pixels, expected to be too few, and 1024
      // leaves 588, expected to do. Centred, 1280 leaves 422 on each side, too few again, and 1920
      // leaves 742.
      const bool big = s.width() >= 1920, small = s.width() <= 640;
      QTest::addRow("%s", qPrintable(name + "calculator top left")) << screen << QRect(QPoint(0, 0), calc) << small;
      QTest::addRow("%s", qPrintable(name + "calculator top right"))
          << screen << QRect(QPoint(s.width() - calc.width(), 0), calc) << small;
      QTest::addRow("%s", qPrintable(name + "calculator centred"))
          << screen << QRect(QPoint((s.width() - calc.width()) / 2, (s.height() - calc.height()) / 2), calc) << !big;
    }
    // A panel at the top: the available area does not start at 0.
    QTest::addRow("1366x768 below a panel, calculator top left")
        << QRect(0, 32, 1366, 736) << QRect(QPoint(0, 32), calc) << false;
    // The calculator has 400 pixels to its left and 1280 - 400 - 436 = 444 to its right, which is
    // expected to be just enough. The screen starts at x = 1920, so a placement that reckons from
    // 0 fails here.
    QTest::addRow("second screen right of the first")
        << QRect(1920, 0, 1280, 1024) << QRect(QPoint(1920 + 400, 100), calc) << false;
  }
  void placement() {
    QFETCH(QRect, screen);
    QFETCH(QRect, caller);
    QFETCH(bool, covers);
    const QSize frame(10, 30), wanted(860, 600);
    const QRect r = placeViewer(screen, caller, frame, wanted);
    const QString where = QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    QVERIFY2(screen.contains(r), qPrintable(where));
    // Checked both ways: a row that expects covering also fails when the viewer finds a place
    // beside the calculator.
    QCOMPARE(r.intersects(caller), covers);
    // Never larger than wished, never smaller than readable where the screen has room.
    QVERIFY2(r.width() <= wanted.width() + frame.width() && r.height() <= wanted.height() + frame.height(),
             qPrintable(where));
    // The result includes the frame, so the frame is added to the minimum too. A screen smaller
    // than that sets the limit itself.
    QVERIFY2(r.width() >= qMin(kViewerMinimum.width() + frame.width(), screen.width()), qPrintable(where));
    QVERIFY2(r.height() >= qMin(kViewerMinimum.height() + frame.height(), screen.height()), qPrintable(where));
    // Where it covers the calculator, it covers no more than it must.
    if (covers) {
      const QRect overlap = r.intersected(caller);
      QVERIFY2(overlap.width() < caller.width() || overlap.height() < caller.height(), qPrintable(where));
    }
  }

  // A window beside the calculator takes all the room there, up to its wish.
  void placementUsesTheRoom() {
    const QRect screen(0, 0, 1024, 768), caller(0, 0, 436, 560);
    const QRect r = placeViewer(screen, caller, QSize(10, 30), QSize(860, 600));
    // QRect::right() is the last column inside, here 435, so the first free column is 436 and the
    // gap counts from there.
    QCOMPARE(r.left(), caller.right() + 1 + kViewerGap);
    // The full wish of 870 with the frame does not fit into the 588 columns left, so the width
    // ends at the screen's last column, 1023. The height fits: 600 + 30.
    QCOMPARE(r.right(), screen.right());
    QCOMPARE(r.height(), 630);
  }

  void system_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("info");  // title, default topic, contents, index
    // The records come in the order contents, index, topic, title, unlike the expected list. Code
    // 9 must be passed over, and the file names gain a leading slash.
    const QByteArray good = le32(3) + record(0, "Inhalt.hhc\0") + record(1, "Index.hhk\0") + record(2, "start.html\0") +
                            record(3, "Titel\0") + record(9, "HHA\0");
    QTest::addRow("all four") << good << QStringList{"Titel", "/start.html", "/Inhalt.hhc", "/Index.hhk"};
    QTest::addRow("empty") << QByteArray() << QStringList{"", "", "", ""};
    // The last record claims 65535 bytes where six follow. It is dropped whole, while the title
    // read before it stays.
    QTest::addRow("record longer than the rest")
        << le32(3) + record(3, "Titel\0") + le16(2) + le16(0xFFFF) + "x.html" << QStringList{"Titel", "", "", ""};
    QTest::addRow("cut inside a record head") << le32(3) + record(3, "A") + "\x02" << QStringList{"A", "", "", ""};
    QTest::addRow("first of a repeated code counts")
        << le32(3) + record(3, "Eins") + record(3, "Zwei") << QStringList{"Eins", "", "", ""};
    // The explicit length of 10 takes the NUL and "Rest" along; a plain literal would end at the
    // NUL. The literal is split because "\xdfe" would read the e as another hex digit.
    QTest::addRow("Latin-1 title, text after the terminator ignored") << le32(3) + record(3, QByteArray("Gr\xfc\xdf"
                                                                                                        "e\0Rest",
                                                                                                        10))
                                                                      << QStringList{"Grüße", "", "", ""};
    // Everything up to "::" goes, "./" becomes the leading slash and the backslash turns into a
    // slash.
    QTest::addRow("project-relative topic")
        << le32(3) + record(2, "Datei.chm::./a\\b.html") << QStringList{"", "/a/b.html", "", ""};
  }
  void system() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, info);
    const HelpFileInfo got = parseSystemRecord(bytes);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{got.title, got.defaultTopic, got.contentsFile, got.indexFile}), info);
  }

  void windowsRecord_data() {
    QTest::addColumn<QByteArray>("win");
    QTest::addColumn<QStringList>("info");
    // The texts start at 1, 7, 13 and 19, and the last NUL is byte 29. Offset 30 is therefore the
    // first one past the end.
    const QByteArray strings("\0Titel\0t.hhc\0t.hhk\0start.html\0", 30);
    QTest::addRow("all four") << windows(1, 7, 13, 19) << QStringList{"Titel", "/start.html", "/t.hhc", "/t.hhk"};
    // 0xFFFFFFFF and 1u << 31 turn negative if read as signed, so a check against the upper end
    // alone would let them through.
    QTest::addRow("offsets past the strings")
        << windows(1, 30, 0xFFFFFFFF, 1u << 31) << QStringList{"Titel", "", "", ""};
    QTest::addRow("entry size past the record")
        << windows(1, 7, 13, 19).replace(4, 4, le32(0x7FFFFFFF)) << QStringList{"", "", "", ""};
    // 0x20 bytes would still hold the title's offset at 0x14, but not those from 0x60 on. Such an
    // entry gives nothing at all, not even the title.
    QTest::addRow("entry too short") << windows(1, 7, 13, 19).replace(4, 4, le32(0x20)) << QStringList{"", "", "", ""};
    QTest::addRow("no entries") << windows(1, 7, 13, 19).replace(0, 4, le32(0)) << QStringList{"", "", "", ""};
    // The 96 bytes left still contain the title's offset, but the entry states 196 bytes, so
    // nothing is taken from it.
    QTest::addRow("cut") << windows(1, 7, 13, 19).left(0x60) << QStringList{"", "", "", ""};
  }
  void windowsRecord() {
    QFETCH(QByteArray, win);
    QFETCH(QStringList, info);
    const HelpFileInfo got = parseWindowsRecord(win, QByteArray("\0Titel\0t.hhc\0t.hhk\0start.html\0", 30));
    QCOMPARE((QStringList{got.title, got.defaultTopic, got.contentsFile, got.indexFile}), info);
  }

  void page_data() {
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tooComplex");
    QTest::addRow("title and body")
        << QByteArray(
               "<html><head><title>Negative  Zeit</title><style>p{}</style></head>"
               "<body><h1>Neg&shy;ative</h1><p>Ergibt <b>Negative</b>\n Zeit.<script>x()</script></p>"
               "<p>Gr&uuml;&szlig;e</p></body></html>")
        << "Negative Zeit"
        << "Neg&shy;ative Ergibt Negative Zeit. Grüße" << false;
    QTest::addRow("Latin-1 page") << QByteArray("<title>\xc4nderung</title><body>\xfc</body>") << "Änderung"
                                  << "ü" << false;
    // 1500 tags stay open here. Each new one has to end its predecessor, or the depth would grow
    // with the length of the page.
    QTest::addRow("unclosed paragraphs and items make it no deeper")
        << ("<body>" + QByteArray("<p>a<li>b<td>c").repeated(500) + "</body>") << ""
        << QString("a b c ").repeated(500).trimmed() << false;
    QTest::addRow("tables nested as deep as allowed")
        << ("<body>" + QByteArray("<table><tr><td>").repeated(kMaxPageTableDepth) + "x" +
            QByteArray("</td></tr></table>").repeated(kMaxPageTableDepth))
        << ""
        << "x" << false;
    QTest::addRow("tables nested one deeper")
        << ("<body>" + QByteArray("<table><tr><td>").repeated(kMaxPageTableDepth + 1) + "x") << ""
        << "" << true;
    QTest::addRow("closed tables side by side")
        << ("<body>" + QByteArray("<table><tr><td>x</td></tr></table>").repeated(100)) << ""
        << QString("x ").repeated(100).trimmed() << false;
    // The html element counts as a level too, so kMaxPageDepth divs inside it are one too many.
    QTest::addRow("divs nested one too deep") << ("<html>" + QByteArray("<div>").repeated(kMaxPageDepth) + "x") << ""
                                              << "" << true;
    // Each round leaves a span and a b open. If the closing div did not end them as well, 2000
    // levels would pile up.
    QTest::addRow("a closing tag closes what was left open inside")
        << ("<html><body>" + QByteArray("<div><span><b>x</div>").repeated(1000) + "</body>") << ""
        << QString("x ").repeated(1000).trimmed() << false;
    QTest::addRow("too large") << QByteArray(kMaxPageBytes + 1, 'x') << ""
                               << "" << true;
  }
  void page() {
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, tooComplex);
    const PageText p = readPage(html);
    // Compared first, so that a page wrongly refused shows as such and not as a missing text. A
    // refused page is expected to give neither title nor text.
    QCOMPARE(p.tooComplex, tooComplex);
    QCOMPARE(p.title, title);
    QCOMPARE(p.text, text);
  }

  // Every listing chunk counts, also one before the chunk the header names first.
  void directory_data() {
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QList<QByteArray>>("names");  // empty and `bad`: no directory
    QTest::addColumn<bool>("bad");
    const QByteArray index = "PMGI" + QByteArray(0x1000 - 4, '\0');
    // The header names chunk 2 as the first listing, yet the names of chunk 0 are expected as
    // well, and in chunk order.
    QTest::addRow("listings around an index chunk")
        << directoryOf({listing({"/#SYSTEM", "/a.html"}), index, listing({"/b.html", "::DataSpace/x"})})
        << QList<QByteArray>{"/#SYSTEM", "/a.html", "/b.html", "::DataSpace/x"} << false;
    QTest::addRow("name cut at its NUL, over-long name skipped")
        << directoryOf({listing({QByteArray("/c.html\0x", 9), QByteArray(kMaxObjectName + 1, 'n')})})
        << QList<QByteArray>{"/c.html"} << false;
    QByteArray cut = listing({"/d.html", "/e.html"});
    // 20 bytes of head, then the first entry with 1 + 7 + 4, put the second length at byte 32. A
    // name of 127 bytes from there would end at byte 160, inside the 0x1000 bytes but past the 44
    // in use. "/e.html" must not appear, so the free space in the chunk's head has to bound the
    // entries.
    cut[0x14 + 1 + 7 + 4] = char(0x7F);  // the second name's length runs past the chunk
    QTest::addRow("entry running past its chunk ends the chunk")
        << directoryOf({cut, listing({"/f.html"})}) << QList<QByteArray>{"/d.html", "/f.html"} << false;
    QTest::addRow("more chunks than the directory holds")
        << directoryOf({listing({"/g.html"})}, 2) << QList<QByteArray>{} << true;
    QTest::addRow("no directory header") << QByteArray("ITSF") + QByteArray(0x80, '\0') << QList<QByteArray>{} << true;
    // 0x50 bytes are four short of the header, though the signature and the chunk count are still
    // there.
    QTest::addRow("header cut") << directoryOf({}).left(0x50) << QList<QByteArray>{} << true;
  }
  void directory() {
    QFETCH(QByteArray, dir);
    QFETCH(QList<QByteArray>, names);
    QFETCH(bool, bad);
    const auto got = directoryNames(dir);
    // No directory and a directory without names are different results. This check returns on a
    // mismatch, and the names are read only where there is a directory.
    QCOMPARE(!got, bad);
    if (got) QCOMPARE(*got, names);
  }
};

TIVARO_QTEST_MAIN(HelpDataTest)
#include "helpdata_test.moc"
