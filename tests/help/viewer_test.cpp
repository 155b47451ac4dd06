// The help viewer as the program uses it: through the launcher, which loads
// the viewer module from the program's folder on the first call.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>

#include "qt_test_main.h"
#include "shell/help/help_launcher.h"

using tivaro::shell::showHelp;

namespace {

const QString kHelpFile = QStringLiteral(TIVARO_HELP_FILE);
const QString kHelpProject = QStringLiteral(TIVARO_HELP_PROJECT);
const QString kFixture = QStringLiteral(TIVARO_HELP_FIXTURE);

bool mapped(const char* name) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) qFatal("cannot read /proc/self/maps");
  return maps.readAll().contains(name);
}

// A value of the help project's [OPTIONS], e.g. "Title".
QString projectOption(const QString& key) {
  QFile f(kHelpProject);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QRegularExpression re(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                              QRegularExpression::MultilineOption);
  return re.match(QString::fromUtf8(f.readAll())).captured(1).trimmed();
}

QList<QWidget*> viewers() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"helpviewer") out.append(w);
  return out;
}

QWidget* viewer() {
  const auto all = viewers();
  return all.size() == 1 ? all.front() : nullptr;
}

QTextBrowser* page() { return viewer() ? viewer()->findChild<QTextBrowser*>(QStringLiteral("page")) : nullptr; }
QTreeWidget* contents() { return viewer() ? viewer()->findChild<QTreeWidget*>(QStringLiteral("contents")) : nullptr; }
QString pagePath() { return page()->source().path(); }

QList<QTreeWidgetItem*> allItems(QTreeWidget* tree) {
  QList<QTreeWidgetItem*> out;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) out.append(*it);
  return out;
}

// Clicks on the link with `href` where it is drawn, as a user would.
bool clickLink(QTextBrowser* b, const QString& href) {
  for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != href) continue;
      QTextCursor c(b->document());
      c.setPosition(f.position() + f.length() / 2);
      b->setTextCursor(c);
      b->ensureCursorVisible();
      const QPoint at = b->cursorRect(c).center();
      QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
      return true;
    }
  }
  return false;
}

QStringList imageNames(const QTextDocument* doc) {
  QStringList out;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) out << it.fragment().charFormat().toImageFormat().name();
  return out;
}

// Sets the block length of the file's compressed stream to 0, which chmlib
// divides by: the reset table's directory entry gives its place (section 0,
// from the content offset in the header), the length is its fifth field.
bool zeroBlockLength(QByteArray& chm) {
  const QByteArray name = "InstanceData/ResetTable";
  qsizetype at = chm.indexOf(name);
  if (at < 0 || chm.size() < 0x60) return false;
  at += name.size();
  const auto number = [&] {  // the directory's variable-length numbers
    quint64 v = 0;
    while (at < chm.size()) {
      const quint8 b = quint8(chm[at++]);
      v = (v << 7) | (b & 0x7F);
      if (b < 0x80) break;
    }
    return v;
  };
  const quint64 space = number(), start = number();
  quint64 dataOffset = 0;
  for (int i = 7; i >= 0; --i) dataOffset = (dataOffset << 8) | quint8(chm[0x58 + i]);
  const quint64 field = dataOffset + start + 0x20;
  if (space != 0 || field + 8 > quint64(chm.size())) return false;
  chm.replace(qsizetype(field), 8, QByteArray(8, '\0'));
  return true;
}

// Notes every URL that anybody hands to the desktop to open.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  OpenedUrls() {
    for (const char* s : {"http", "https", "mailto", "file"})
      QDesktopServices::setUrlHandler(QLatin1String(s), this, "open");
  }
  ~OpenedUrls() override {
    for (const char* s : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(QLatin1String(s));
  }
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

class ViewerTest : public QObject {
  Q_OBJECT
  QWidget caller;  // stands for the calculator that asks for help

 private slots:
  // Runs first: nothing of the viewer may be in the process before the first call.
  void nothingLoadedBeforeTheFirstCall() {
    QVERIFY(QFile::exists(kHelpFile));
    QVERIFY(!mapped("libchm"));
    QVERIFY(!mapped("tivaro_helpviewer"));
    QVERIFY(viewers().isEmpty());
    caller.setGeometry(0, 0, 150, 100);
    caller.show();
    caller.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&caller));
    showHelp(kHelpFile, QString());
    QVERIFY(mapped("libchm"));
    QVERIFY(mapped("tivaro_helpviewer"));
  }

  // Beside the window that asked, inside the screen, the caller left uncovered.
  void opensBesideTheWindowThatAskedForHelp() {
    QWidget* w = viewer();
    QVERIFY(w);
    const QRect screen = caller.screen()->availableGeometry();
    QVERIFY(screen.width() - caller.frameGeometry().right() > 480 + 8);  // room for it
    QVERIFY(w->frameGeometry().left() > caller.frameGeometry().right());
    QVERIFY(!w->frameGeometry().intersects(caller.frameGeometry()));
    QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                                                                 .arg(w->x())
                                                                 .arg(w->y())
                                                                 .arg(w->width())
                                                                 .arg(w->height())
                                                                 .arg(screen.width())
                                                                 .arg(screen.height())));
    QVERIFY(w->width() >= 480);
  }

  void opensAtTheDefaultTopicWithTitleAndContents() {
    QWidget* w = viewer();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->parentWidget());  // no owner: it stands beside the calculator
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), projectOption(QStringLiteral("Title")));
    QCOMPARE(pagePath(), u'/' + projectOption(QStringLiteral("Default topic")));
    QVERIFY(contents()->isVisible());
    QVERIFY(contents()->topLevelItemCount() > 1);
    QCOMPARE(contents()->currentItem()->text(0), page()->documentTitle());
  }

  // Each entry of the table of contents opens a page whose title is the entry's name.
  void everyContentsEntryOpensItsPage() {
    const auto items = allItems(contents());
    QVERIFY(items.size() >= 8);
    for (QTreeWidgetItem* item : items) {
      contents()->scrollToItem(item);
      QTest::mouseClick(contents()->viewport(), Qt::LeftButton, {}, contents()->visualItemRect(item).center());
      QCOMPARE(page()->documentTitle(), item->text(0));
      QVERIFY(page()->toPlainText().size() > 200);
      QVERIFY(!page()->toPlainText().contains(QStringLiteral("nicht gefunden")));
    }
  }

  void picturesAndStyleComeFromTheFile() {
    page()->home();
    QCOMPARE(pagePath(), u'/' + projectOption(QStringLiteral("Default topic")));
    const QStringList images = imageNames(page()->document());
    QVERIFY(!images.isEmpty());
    for (const QString& name : images) {
      const QByteArray bytes = page()->loadResource(QTextDocument::ImageResource, QUrl(name)).toByteArray();
      QVERIFY2(!QImage::fromData(bytes).isNull(), qPrintable(name));
    }
    const QString css =
        page()->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("tivaro.css"))).toString();
    QVERIFY(css.contains(QStringLiteral("body")));
  }

  // Every page takes the theme's colours: a dark theme gives a dark page with
  // light text, so list bullets, which Qt draws in the text colour, stay visible.
  void pagesFollowTheTheme() {
    QPalette dark = page()->palette();
    dark.setColor(QPalette::Base, QColor("#2a2a2a"));
    dark.setColor(QPalette::Text, QColor("#f0f0f0"));
    page()->setPalette(dark);
    for (QTreeWidgetItem* item : allItems(contents())) {
      contents()->setCurrentItem(item);
      QTest::mouseClick(contents()->viewport(), Qt::LeftButton, {}, contents()->visualItemRect(item).center());
      const QImage shot = page()->viewport()->grab().toImage();
      QCOMPARE(shot.pixelColor(2, 2).name(), QString("#2a2a2a"));
      for (QTextBlock b = page()->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
          QVERIFY2(it.fragment().charFormat().isAnchor() ||  // links in the theme's link colour
                       !it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush),
                   qPrintable(pagePath() + ": " + it.fragment().text()));
    }
    page()->setPalette(QPalette());
  }

  void followsALinkToAnotherTopic() {
    page()->home();
    const QString start = pagePath();
    QVERIFY(clickLink(page(), QStringLiteral("kalender.html")));
    QCOMPARE(pagePath(), QStringLiteral("/kalender.html"));
    QCOMPARE(page()->documentTitle(), contents()->currentItem()->text(0));  // the contents follow
    QAction* back = viewer()->findChild<QAction*>(QStringLiteral("back"));
    QVERIFY(back && back->isEnabled());
    back->trigger();
    QCOMPARE(pagePath(), start);
  }

  void secondCallRaisesTheOpenWindow() {
    QWidget* first = viewer();
    QVERIFY(first);
    page()->setSource(QUrl(QStringLiteral("chm:/tastatur.html")));
    first->showMinimized();
    showHelp(kHelpFile, QString());
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(viewer(), first);
    QVERIFY(!first->isMinimized());
    QCOMPARE(pagePath(), QStringLiteral("/tastatur.html"));  // the reader keeps the place
    showHelp(kHelpFile, QStringLiteral("rechnen.html"));
    QCOMPARE(viewer(), first);
    QCOMPARE(pagePath(), QStringLiteral("/rechnen.html"));
  }

  void linksOutOfTheFileAreNotOpened_data() {
    QTest::addColumn<QString>("href");
    QTest::addRow("web") << "https://example.org/";
    QTest::addRow("web without TLS") << "http://example.org/seite.html";
    QTest::addRow("mail") << "mailto:jemand@example.org";
    QTest::addRow("local file") << "file:///etc/hostname";
  }
  void linksOutOfTheFileAreNotOpened() {
    QFETCH(QString, href);
    OpenedUrls opened;
    showHelp(kFixture, QString());
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(pagePath(), QStringLiteral("/start.html"));
    const QString text = page()->toPlainText();
    QVERIFY(clickLink(page(), href));
    QCOMPARE(pagePath(), QStringLiteral("/start.html"));
    QCOMPARE(page()->toPlainText(), text);
    QVERIFY(opened.urls.isEmpty());
    QVERIFY(viewer()->findChild<QStatusBar*>()->currentMessage().contains(QStringLiteral("nicht geöffnet")));
    // The link inside the file on the same page is followed.
    QVERIFY(clickLink(page(), QStringLiteral("ziel.html#unten")));
    QCOMPARE(pagePath(), QStringLiteral("/ziel.html"));
    QCOMPARE(page()->source().fragment(), QStringLiteral("unten"));
    page()->backward();
  }

  // A missing, cut-off or foreign file is named in the viewer; nothing crashes
  // and the next good file opens as usual.
  void unusableFileIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("keep");  // bytes of the real file kept; -1: no file at all
    QTest::addColumn<QString>("says");
    QFile real(kHelpFile);
    const qint64 size = real.size();
    QTest::addRow("missing") << "missing" << qint64(-1) << "nicht gefunden";
    QTest::addRow("empty") << "cut" << qint64(0) << "beschädigt";
    QTest::addRow("header only") << "cut" << qint64(0x60) << "beschädigt";
    QTest::addRow("directory cut") << "cut" << qint64(0x400) << "beschädigt";
    QTest::addRow("half") << "cut" << size / 2 << "beschädigt";
    QTest::addRow("seven eighths") << "cut" << size * 7 / 8 << "beschädigt";
    QTest::addRow("last byte missing") << "cut" << size - 1 << "beschädigt";
    QTest::addRow("not a help file") << "text" << qint64(0) << "beschädigt";
    // Intact in size and structure, but chmlib itself fails on it (a division by zero).
    QTest::addRow("compressed stream with block length 0") << "zero block length" << qint64(0) << "beschädigt";
  }
  void unusableFileIsReported() {
    QFETCH(QString, kind);
    QFETCH(qint64, keep);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tivaro.chm"));
    if (kind == u"cut") {
      QFile real(kHelpFile);
      QVERIFY(real.open(QIODevice::ReadOnly));
      QFile copy(path);
      QVERIFY(copy.open(QIODevice::WriteOnly));
      copy.write(real.read(keep));
    } else if (kind == u"zero block length") {
      QFile real(kHelpFile);
      QVERIFY(real.open(QIODevice::ReadOnly));
      QByteArray bytes = real.readAll();
      QVERIFY(zeroBlockLength(bytes));
      QFile copy(path);
      QVERIFY(copy.open(QIODevice::WriteOnly));
      copy.write(bytes);
    } else if (kind == u"text") {
      QFile copy(path);
      QVERIFY(copy.open(QIODevice::WriteOnly));
      copy.write(QByteArray(4096, 'x'));
    }

    showHelp(path, QString());
    QCOMPARE(viewers().size(), 1);
    const QString text = page()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Die Hilfe kann nicht angezeigt werden")), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY(!contents()->isVisible());

    showHelp(kHelpFile, QString());
    QCOMPARE(pagePath(), u'/' + projectOption(QStringLiteral("Default topic")));
    QVERIFY(contents()->isVisible());
  }
};

TIVARO_QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
