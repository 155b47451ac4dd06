// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer as the program uses it: through the launcher, which loads
// the viewer module from the program's folder on the first call.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <atomic>
#include <thread>

#include "qt_test_main.h"
#include "shell/help/help_launcher.h"

using tivaro::shell::showHelp;

namespace {

const QString kHelpFile = QStringLiteral(TIVARO_HELP_FILE);
const QString kHelpProject = QStringLiteral(TIVARO_HELP_PROJECT);
const QString kFixture = QStringLiteral(TIVARO_HELP_FIXTURE);
const QString kFixtureDir = QStringLiteral(TIVARO_HELP_FIXTURE_DIR);
const QString kChmcmd = QStringLiteral(TIVARO_CHMCMD);
constexpr int kContentsDepthLimit = 32;  // the deepest the contents tree may get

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

// Asks for help as the program does, then waits while the viewer reads the file.
bool openHelp(const QString& chm, const QString& topic) {
  showHelp(chm, topic);
  return QTest::qWaitFor([] { return viewer() && !viewer()->property("loading").toBool(); }, 60000);
}

QTextBrowser* page() { return viewer() ? viewer()->findChild<QTextBrowser*>(QStringLiteral("page")) : nullptr; }
QTreeWidget* contents() { return viewer() ? viewer()->findChild<QTreeWidget*>(QStringLiteral("contents")) : nullptr; }
QString pagePath() { return page()->source().path(); }
template <typename T>
T* control(const char* name) {
  return viewer() ? viewer()->findChild<T*>(QLatin1String(name)) : nullptr;
}
QString startPath() { return u'/' + projectOption(QStringLiteral("Default topic")); }

// Runs chmcmd on `hhp` in `dir`; the compiled file's path, or empty.
QString runChmcmd(const QString& dir, const QString& hhp, const QString& chmName) {
  QProcess chmcmd;
  chmcmd.setWorkingDirectory(dir);
  chmcmd.setProcessChannelMode(QProcess::MergedChannels);
  // chmcmd walks a contents list recursively and needs a large stack.
  chmcmd.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                QStringLiteral(R"sh(ulimit -s unlimited 2>/dev/null || ulimit -s "$(ulimit -Hs)"; exec "$0" "$@")sh"),
                kChmcmd, QStringLiteral("--no-html-scan"), hhp});
  if (!chmcmd.waitForFinished(300000) || chmcmd.exitStatus() != QProcess::NormalExit || chmcmd.exitCode() != 0) {
    qWarning("chmcmd: %s", chmcmd.readAll().constData());
    return {};
  }
  const QString chm = QDir(dir).filePath(chmName);
  return QFileInfo(chm).size() > 0 ? chm : QString();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Compiles a help project of the given files (name -> content) into `dir`;
// the first file, if a page, is the default topic.
QString compileProject(const QString& dir, const QList<std::pair<QString, QByteArray>>& files,
                       const QByteArray& options = {}) {
  QByteArray list;
  for (const auto& [name, bytes] : files) {
    if (!writeFile(QDir(dir).filePath(name), bytes)) return {};
    list += name.toUtf8() + '\n';
  }
  const QByteArray start =
      files.front().first.endsWith(u".html") ? "Default topic=" + files.front().first.toUtf8() + '\n' : QByteArray();
  const QByteArray hhp = "[OPTIONS]\nCompiled file=projekt.chm\n" + start +
                         "Title=Projekt\nLanguage=0x407 Deutsch (Deutschland)\n" + options + "\n[FILES]\n" + list;
  if (!writeFile(QDir(dir).filePath(QStringLiteral("projekt.hhp")), hhp)) return {};
  return runChmcmd(dir, QStringLiteral("projekt.hhp"), QStringLiteral("projekt.chm"));
}

// Compiles a help project whose contents list nests `levels` deep, from valid
// sources.
QString compileDeepContents(const QTemporaryDir& dir, int levels) {
  for (const char* page : {"start.html", "ziel.html"})
    if (!QFile::copy(kFixtureDir + u'/' + QLatin1String(page), dir.filePath(QLatin1String(page)))) return {};
  QFile hhc(dir.filePath(QStringLiteral("tief.hhc")));
  if (!hhc.open(QIODevice::WriteOnly)) return {};
  hhc.write("<HTML><BODY>\n");
  for (int i = 1; i <= levels; ++i)
    hhc.write(QStringLiteral("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Ebene %1\">"
                             "<param name=\"Local\" value=\"%2\"></OBJECT>\n")
                  .arg(i)
                  .arg(i % 2 ? "start.html" : "ziel.html")
                  .toUtf8());
  hhc.write(QByteArray("</UL>").repeated(levels) + "\n</BODY></HTML>\n");
  hhc.close();
  QFile hhp(dir.filePath(QStringLiteral("tief.hhp")));
  if (!hhp.open(QIODevice::WriteOnly)) return {};
  hhp.write(
      "[OPTIONS]\nCompiled file=tief.chm\nContents file=tief.hhc\nDefault topic=start.html\nTitle=Tief\n"
      "Language=0x407 Deutsch (Deutschland)\n\n[FILES]\nstart.html\nziel.html\n");
  hhp.close();
  return runChmcmd(dir.path(), QStringLiteral("tief.hhp"), QStringLiteral("tief.chm"));
}

QByteArray pngOf(const QColor& colour) {
  QImage image(7, 5, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 0);
  return bytes;
}

// A GIF of `width` x `height` pixels in 38 bytes: one frame without pixel
// data, which the decoder fills whole.
QByteArray emptyGif(quint16 width, quint16 height) {
  QByteArray gif("GIF89a");
  const auto word = [&](quint16 v) { gif += char(v & 0xFF), gif += char(v >> 8); };
  word(width), word(height);
  gif += QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);  // two colours
  gif += ',', word(0), word(0), word(width), word(height), gif += '\0';
  gif += QByteArray("\x02\x01\x2c\x00\x3b", 5);  // the codes "clear" and "end", then the trailer
  return gif;
}

// The most the process's resident memory grew beyond its size at start().
class PeakMemory {
 public:
  bool start() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));  // "5" resets the peak
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return false;
    clear.close();
    base_ = field("VmRSS");
    return base_ > 0;
  }
  qint64 grownMB() const { return (field("VmHWM") - base_) >> 10; }

 private:
  static qint64 field(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(name)) return line.mid(line.indexOf(':') + 1).trimmed().split(' ').front().toLongLong();
    return -1;
  }
  qint64 base_ = 0;
};

// Notes every open of the watched files (inotify sees opens of any kind of
// file, devices included), and of a FIFO: a writer that keeps trying to
// connect succeeds only while someone has it open for reading, and then lets
// that reader go on.
class OpenWatch {
 public:
  OpenWatch() : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() {
    stop_ = true;
    if (fifoWriter_.joinable()) fifoWriter_.join();
    ::close(inotify_);
  }
  bool watch(const QString& path) {
    if (QFileInfo(path).isFile() || !QFileInfo(path).exists() || path.startsWith(u"/dev/"))
      return ::inotify_add_watch(inotify_, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    fifo_ = QFile::encodeName(path);
    fifoWriter_ = std::thread([this] {
      while (!stop_) {
        const int fd = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ++opens_;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    return true;
  }
  // Opens seen so far.
  int opens() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(inotify_, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        if (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) ++opens_;
    return opens_;
  }

 private:
  int inotify_;
  QByteArray fifo_;
  std::thread fifoWriter_;
  std::atomic<bool> stop_{false};
  std::atomic<int> opens_{0};
};

// Shows every part of the page once, from top to bottom, as scrolling does.
void paintAllOfThePage(QTextBrowser* b) {
  QScrollBar* bar = b->verticalScrollBar();
  for (int at = 0;; at += b->viewport()->height()) {
    bar->setValue(at);
    (void)b->viewport()->grab();
    if (at >= bar->maximum()) break;
  }
  bar->setValue(0);
}

int depthOf(QTreeWidgetItem* item) {
  int depth = 0;
  for (; item; item = item->parent()) ++depth;
  return depth;
}

// Presses Tab up to `limit` times and notes every widget the focus lands on.
QSet<QWidget*> tabStops(int limit) {
  QSet<QWidget*> seen;
  for (int i = 0; i < limit; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) break;
    seen.insert(focus);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  return seen;
}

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

// Rests the mouse on every text that has a title, as a user would, and waits
// for its tool tip; the number of tool tips shown.
int hoverOverTitles(QTextBrowser* b) {
  int shown = 0;
  for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().toolTip().isEmpty()) continue;
      QTextCursor c(b->document());
      c.setPosition(f.position() + f.length() / 2);
      b->setTextCursor(c);
      b->ensureCursorVisible();
      QToolTip::hideText();
      QTest::mouseMove(b->viewport(), b->cursorRect(c).center());
      shown += QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000);
      QToolTip::hideText();
    }
  }
  return shown;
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

// Points every entry of the directory's index chunk at that chunk itself, so
// that a lookup through the index goes round for good.
bool indexPointsAtItself(QByteArray& chm) {
  const auto le = [&](qsizetype at) {  // 0 past the end
    quint32 v = 0;
    for (qsizetype i = 3; i >= 0; --i) v = (v << 8) | quint8(at + i < chm.size() ? chm[at + i] : 0);
    return v;
  };
  const qsizetype dir = qsizetype(le(0x48));
  if (chm.size() < dir + 0x54 || chm.mid(dir, 4) != "ITSP") return false;
  const qsizetype headerLen = qsizetype(le(dir + 8)), chunkSize = qsizetype(le(dir + 0x10));
  const auto root = qint32(le(dir + 0x1C));
  const qsizetype begin = dir + headerLen + root * chunkSize;
  if (root < 0 || root > 0x7F || chm.mid(begin, 4) != "PMGI") return false;
  const qsizetype end = begin + chunkSize - qsizetype(le(begin + 4));
  int entries = 0;
  for (qsizetype at = begin + 8; at < end; ++entries) {
    const auto nameLen = quint8(chm[at]);  // short names: one byte each
    at += 1 + nameLen;
    if (quint8(chm[at]) >= 0x80) return false;
    chm[at++] = char(root);
  }
  return entries > 0;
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
  QWidget caller;          // stands for the calculator that asks for help
  QTemporaryDir outside_;  // files outside the help file that pages name
  QString pictureFile_;    // the help file whose pages name them
  QTemporaryDir bombs_;    // a help file of pictures that decode to much more
  QString bombFile_;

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
    QVERIFY(openHelp(kHelpFile, QString()));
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
      const QVariant picture = page()->loadResource(QTextDocument::ImageResource, QUrl(name));
      QVERIFY2(picture.userType() == QMetaType::QImage && !picture.value<QImage>().isNull(), qPrintable(name));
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
    QVERIFY(openHelp(kHelpFile, QString()));
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(viewer(), first);
    QVERIFY(!first->isMinimized());
    QCOMPARE(pagePath(), QStringLiteral("/tastatur.html"));  // the reader keeps the place
    QVERIFY(openHelp(kHelpFile, QStringLiteral("rechnen.html")));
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
    QVERIFY(openHelp(kFixture, QString()));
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

  // Each keyword of the index opens its page; typing filters, Enter opens the first match.
  void indexFindsAKeyword() {
    QVERIFY(openHelp(kHelpFile, QString()));
    auto* tabs = control<QTabWidget>("navigation");
    auto* filter = control<QLineEdit>("indexText");
    auto* list = control<QListWidget>("indexList");
    QVERIFY(tabs && filter && list);
    QVERIFY(list->count() >= 10);
    tabs->setCurrentIndex(1);
    filter->setFocus();
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("negative z"));
    int shown = 0;
    for (int i = 0; i < list->count(); ++i) shown += !list->item(i)->isHidden();
    QCOMPARE(shown, 1);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Negative Zeit"));
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(pagePath(), QStringLiteral("/negativ.html"));
    QVERIFY(page()->toPlainText().contains(QStringLiteral("Negative Zeit")));
    QCOMPARE(QApplication::focusWidget(), page());  // a page chosen with Enter is there to be read
    filter->setFocus();
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("kein solches Stichwort"));
    QVERIFY(!list->currentItem());
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(pagePath(), QStringLiteral("/negativ.html"));
  }

  // The search finds the pages holding all words, the page about them first.
  void searchFindsThePagesWithTheWords() {
    QVERIFY(openHelp(kHelpFile, QString()));
    QVERIFY(QTest::qWaitForWindowActive(viewer()));
    page()->setFocus();
    QTest::keyClick(page(), Qt::Key_F, Qt::ControlModifier);
    auto* text = control<QLineEdit>("searchText");
    auto* results = control<QListWidget>("searchList");
    QVERIFY(text && results);
    QCOMPARE(QApplication::focusWidget(), text);
    QTest::keyClicks(text, QStringLiteral("negative zeit"));
    QVERIFY(results->count() >= 3);
    QCOMPARE(results->item(0)->text(), QStringLiteral("Negative Zeit und CE"));
    QStringList titles;
    for (int i = 0; i < results->count(); ++i) titles << results->item(i)->text();
    QVERIFY2(titles.contains(QStringLiteral("Kopieren und Einfügen")), qPrintable(titles.join(u'|')));
    QVERIFY(!titles.contains(QStringLiteral("Der Kalender")));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(pagePath(), QStringLiteral("/negativ.html"));
    QCOMPARE(page()->textCursor().selectedText().toLower(), QStringLiteral("negative zeit"));
    QCOMPARE(QApplication::focusWidget(), page());
    text->setFocus();
    text->clear();
    QTest::keyClicks(text, QStringLiteral("Zeit Xylophon"));
    QCOMPARE(results->count(), 0);
    QVERIFY(viewer()->findChild<QStatusBar*>()->currentMessage().contains(QStringLiteral("Xylophon")));
  }

  void keys_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("effect");
    QTest::addRow("Esc") << QKeySequence(Qt::Key_Escape) << "closes";
    QTest::addRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << "closes";
    QTest::addRow("F1") << QKeySequence(Qt::Key_F1) << "start page";
    QTest::addRow("Alt+Home") << QKeySequence(Qt::ALT | Qt::Key_Home) << "start page";
    QTest::addRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F) << "search";
  }
  // From every part of the window: the page, the contents, the index line.
  void keys() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, effect);
    for (const char* where : {"page", "contents", "indexText"}) {
      QVERIFY(openHelp(kHelpFile, QStringLiteral("tastatur.html")));
      QPointer<QWidget> w = viewer();
      QVERIFY(w);
      QVERIFY(QTest::qWaitForWindowActive(w));
      control<QTabWidget>("navigation")->setCurrentIndex(QByteArray(where) == "indexText" ? 1 : 0);
      QWidget* target = control<QWidget>(where);
      target->setFocus();
      QCOMPARE(QApplication::focusWidget(), target);
      QTest::keySequence(target, keys);
      if (effect == u"closes") {
        QTRY_VERIFY2(w.isNull(), where);  // closed and gone; the next call opens a new one
        continue;
      }
      QVERIFY2(w && w->isVisible(), where);
      if (effect == u"start page")
        QCOMPARE(pagePath(), startPath());
      else
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("searchText"));
    }
  }

  // Whichever tab is open, Tab reaches its controls, the tab bar, the page and the tool buttons.
  void everyControlIsReachedWithTab() {
    QVERIFY(openHelp(kHelpFile, QString()));
    QVERIFY(QTest::qWaitForWindowActive(viewer()));
    page()->setSource(QUrl(QStringLiteral("chm:/rechnen.html")));
    page()->backward();  // both history buttons enabled
    auto* tabs = control<QTabWidget>("navigation");
    QList<QWidget*> always{tabs->tabBar(), page()};
    for (const char* action : {"back", "forward", "home"}) {
      QToolButton* button = nullptr;
      for (QToolButton* b : viewer()->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String(action)) button = b;
      QVERIFY2(button && button->isEnabled(), action);
      always << button;
    }
    const QList<QList<const char*>> perTab{{"contents"}, {"indexText", "indexList"}, {"searchText", "searchList"}};
    for (int tab = 0; tab < 3; ++tab) {
      tabs->setCurrentIndex(tab);
      page()->setFocus();
      const QSet<QWidget*> reached = tabStops(300);
      QList<QWidget*> wanted = always;
      for (const char* name : perTab[tab]) wanted << control<QWidget>(name);
      for (QWidget* w : wanted)
        QVERIFY2(reached.contains(w),
                 qPrintable(QString("tab %1: %2").arg(tab).arg(w->objectName() + w->metaObject()->className())));
    }
  }

  // A contents list nested 20000 levels deep (2.7 MB, within what a help
  // file may hold), compiled from valid sources: the viewer opens it with the
  // tree cut, says so, and the calculator lives on.
  void deeplyNestedContentsAreCut() {
    QTemporaryDir dir;
    const QString chm = compileDeepContents(dir, 20000);
    QVERIFY(!chm.isEmpty());
    QVERIFY(openHelp(chm, QString()));
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(pagePath(), QStringLiteral("/start.html"));
    QVERIFY(contents()->isVisible());
    int deepest = 0;
    for (QTreeWidgetItem* item : allItems(contents())) deepest = qMax(deepest, depthOf(item));
    QCOMPARE(deepest, kContentsDepthLimit);
    QCOMPARE(allItems(contents()).size(), kContentsDepthLimit);
    QVERIFY(viewer()->findChild<QStatusBar*>()->currentMessage().contains(QStringLiteral("gekürzt")));
    // The entries still work.
    QTreeWidgetItem* second = contents()->topLevelItem(0)->child(0);
    contents()->setCurrentItem(second);
    QCOMPARE(pagePath(), QStringLiteral("/ziel.html"));
    QVERIFY(openHelp(kHelpFile, QString()));
    QCOMPARE(pagePath(), startPath());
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
    // Compiled from valid sources, small on disk, but more than a help needs once unpacked.
    QTest::addRow("one page of 5 MB") << "pages" << qint64(1) << "zu groß";
    QTest::addRow("three pages of 3 MB") << "pages" << qint64(3) << "zu groß";
    QTest::addRow("no start page") << "no start" << qint64(0) << "keine Startseite";
    QTest::addRow("file over 16 MB") << "text" << qint64((16 << 20) + 1) << "zu groß";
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
    } else if (kind == u"pages" || kind == u"no start") {
      // `keep` pages of 5 MB or 3 MB each; none, and no page of the conventional names, for no start page.
      QList<std::pair<QString, QByteArray>> files;
      const QByteArray line = "<p>Zeitdauern rechnen.</p>\n";
      const QByteArray text = line.repeated(((keep == 1 ? 5 : 3) << 20) / line.size());
      for (qint64 i = 0; kind == u"pages" && i < keep; ++i)
        files.append({QStringLiteral("seite%1.html").arg(i), "<html><body>" + text + "</body></html>"});
      if (kind == u"no start") files.append({QStringLiteral("stil.css"), "body { margin: 1em }"});
      const QString chm = compileProject(dir.path(), files);
      QVERIFY(!chm.isEmpty());
      QVERIFY(QFileInfo(chm).size() < (1 << 20));
      QVERIFY(QFile::rename(chm, path));
    } else if (kind == u"text") {
      QFile copy(path);
      QVERIFY(copy.open(QIODevice::WriteOnly));
      copy.write(QByteArray(keep > 0 ? keep : 4096, 'x'));
    }

    QVERIFY(openHelp(path, QString()));
    QCOMPARE(viewers().size(), 1);
    const QString text = page()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Die Hilfe kann nicht angezeigt werden")), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY(!contents()->isVisible());

    QVERIFY(openHelp(kHelpFile, QString()));
    QCOMPARE(pagePath(), u'/' + projectOption(QStringLiteral("Default topic")));
    QVERIFY(contents()->isVisible());
  }

  // Every picture and style sheet of a page comes from the help file or is a
  // placeholder: no path a page names outside the file is opened, whatever
  // lies there, and a picture stored in the file that does not decode is not
  // looked for on the disk either. Neither do the tool tips of titles, shown
  // when the mouse rests on them, nor pictures behind text.
  void pagesOpenNothingOutsideTheFile_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("outside");  // the file that must stay unopened
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("titles");  // tool tips to show
    QVERIFY(outside_.isValid());
    const QDir dir(outside_.path());
    QVERIFY(dir.mkdir(QStringLiteral("arbeit")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("bild.png")), pngOf(Qt::blue)));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("relativ.png")), pngOf(Qt::green)));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("arbeit/kaputt.png")), pngOf(Qt::red)));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("stil.css")), "body { color: red }"));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
    const struct {
      const char* name;
      QString body, outside;
      int pictures;
      int titles = 0;
    } rows[] = {
        {"absolute path", "<img src=\"%1\">", dir.filePath(QStringLiteral("bild.png")), 1},
        {"file URL", "<img src=\"file://%1\">", dir.filePath(QStringLiteral("bild.png")), 1},
        {"relative to the current folder", "<img src=\"../relativ.png\">", dir.filePath(QStringLiteral("relativ.png")),
         1},
        {"FIFO", "<img src=\"%1\">", dir.filePath(QStringLiteral("fifo")), 1},
        {"device", "<img src=\"%1\">", QStringLiteral("/dev/full"), 1},
        {"stored, not decodable, same name on disk", "<img src=\"kaputt.png\">",
         dir.filePath(QStringLiteral("arbeit/kaputt.png")), 1},
        {"style sheet", R"(<link rel="stylesheet" href="%1">)", dir.filePath(QStringLiteral("stil.css")), 0},
        {"2,000 pictures", QStringLiteral("<img src=\"%1\"> ").repeated(2000), dir.filePath(QStringLiteral("bild.png")),
         2000},
        {"picture in a title", "<span title=\"<img src='%1'>\">Zeigen</span>", dir.filePath(QStringLiteral("bild.png")),
         0, 1},
        {"background of a paragraph", "<p style=\"background-image: url(%1)\">Hintergrund</p>",
         dir.filePath(QStringLiteral("bild.png")), 0},
        {"background of a table", "<table background=\"%1\"><tr><td>Zelle</td></tr></table>",
         dir.filePath(QStringLiteral("bild.png")), 0},
        {"imported style sheet", "<style>@import url(%1);</style>", dir.filePath(QStringLiteral("stil.css")), 0},
    };
    QList<std::pair<QString, QByteArray>> files;
    for (const auto& row : rows) {
      const QString topic = QStringLiteral("seite%1.html").arg(files.size());
      const QString body = row.body.contains(u"%1") ? row.body.arg(row.outside) : row.body;
      const bool head = body.startsWith(u"<link") || body.startsWith(u"<style");
      files.append({topic, "<html><head><title>Bilder</title>" + (head ? body.toUtf8() : QByteArray()) +
                               "</head><body><p>Bilder:</p>" + (head ? QByteArray() : body.toUtf8()) +
                               "<p>Ende</p></body></html>"});
      QTest::addRow("%s", row.name) << topic << row.outside << row.pictures << row.titles;
    }
    files.append({QStringLiteral("kaputt.png"), "kein Bild, aber unter diesem Namen gespeichert"});
    pictureFile_ = compileProject(outside_.path(), files);
    QVERIFY(!pictureFile_.isEmpty());
  }
  void pagesOpenNothingOutsideTheFile() {
    QFETCH(QString, topic);
    QFETCH(QString, outside);
    QFETCH(int, pictures);
    QFETCH(int, titles);
    OpenWatch watch;
    QVERIFY(watch.watch(outside));
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QDir(outside_.path()).filePath(QStringLiteral("arbeit"))));
    QVERIFY(openHelp(pictureFile_, topic));
    paintAllOfThePage(page());
    const int hovered = hoverOverTitles(page());
    QDir::setCurrent(home);
    QCOMPARE(hovered, titles);
    QCOMPARE(pagePath(), u'/' + topic);
    QVERIFY(page()->toPlainText().contains(QStringLiteral("Ende")));
    QCOMPARE(imageNames(page()->document()).size(), pictures);
    QCOMPARE(watch.opens(), 0);
  }

  // A file on which the reader goes round until its time limit: meanwhile the
  // viewer says that it loads and the calculator takes keys; then the failure
  // is named, and named again at once on the next call.
  void aReaderThatHangsHoldsNothingUp() {
    QTemporaryDir dir;
    QList<std::pair<QString, QByteArray>> files;
    for (int i = 1; i <= 320; ++i)  // a directory of several listing chunks and an index chunk
      files.append({QStringLiteral("seite%1.html").arg(i, 3, 10, QLatin1Char('0')), "<p>Eine Seite.</p>"});
    const QString chm = compileProject(dir.path(), files);
    QVERIFY(!chm.isEmpty());
    QFile compiled(chm);
    QVERIFY(compiled.open(QIODevice::ReadOnly));
    QByteArray bytes = compiled.readAll();
    QVERIFY(indexPointsAtItself(bytes));
    const QString path = dir.filePath(QStringLiteral("Tivaro.chm"));
    QVERIFY(writeFile(path, bytes));

    QLineEdit calculator;
    calculator.show();
    showHelp(path, QString());
    QVERIFY(viewer() && viewer()->property("loading").toBool());
    QVERIFY2(page()->toPlainText().contains(QStringLiteral("wird geladen")), qPrintable(page()->toPlainText()));
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2}) {
      QCoreApplication::postEvent(&calculator, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QChar(key)));
      QTRY_COMPARE(calculator.text().back(), QChar(key));
      QVERIFY(viewer()->property("loading").toBool());  // still reading
    }
    QTRY_VERIFY_WITH_TIMEOUT(!viewer()->property("loading").toBool(), 60000);
    for (int call = 0; call < 2; ++call) {
      if (call == 1) showHelp(path, QString());
      QVERIFY(!viewer()->property("loading").toBool());
      const QString text = page()->toPlainText();
      QVERIFY2(text.contains(QStringLiteral("in 10 Sekunden nicht lesen")) && text.contains(path), qPrintable(text));
    }
    QVERIFY(openHelp(kHelpFile, QString()));
    QCOMPARE(pagePath(), startPath());
  }

  // Pictures that decode to far more than their files hold: each picture
  // object is decoded once, whatever name a page gives it, and the pictures of
  // a page share a budget of pixels, beyond which it shows placeholders. The
  // viewer's memory stays below a fixed figure for every shape.
  void picturesStayWithinABudget_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("shown");  // "one decode", "placeholders" or "within the budget"
    QVERIFY(bombs_.isValid());
    QImage big(8000, 4000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    QImage mid(1200, 1000, QImage::Format_RGB32);
    mid.fill(Qt::darkGreen);
    QList<std::pair<QString, QByteArray>> pictures{{QStringLiteral("mittel.png"), encoded(mid, "png")},
                                                   {QStringLiteral("gross.png"), encoded(big, "png")},
                                                   {QStringLiteral("gross.jpg"), encoded(big, "jpg")},
                                                   {QStringLiteral("gross.gif"), emptyGif(8000, 4000)}};
    QString many;
    for (int i = 0; i < 12; ++i) {
      QImage one(1000, 1000, QImage::Format_RGB32);
      one.fill(QColor::fromHsv(i * 30, 200, 200));
      pictures.append({QStringLiteral("bild%1.png").arg(i), encoded(one, "png")});
      many += QStringLiteral("<img src=\"bild%1.png\"> ").arg(i);
    }
    QString names;
    for (int i = 0; i < 60; ++i) names += QStringLiteral("<img src=\"mittel.png?%1\"> ").arg(i);
    const struct {
      const char* name;
      QString body;
      const char* shown;
    } rows[] = {
        {"one picture under 60 names", names, "one decode"},
        {"PNG of 8000x4000", QStringLiteral("<img src=\"gross.png\">"), "placeholders"},
        {"JPEG of 8000x4000", QStringLiteral("<img src=\"gross.jpg\">"), "placeholders"},
        {"GIF of 8000x4000 in 38 bytes", QStringLiteral("<img src=\"gross.gif\">"), "placeholders"},
        {"12 pictures of 1000x1000", many, "within the budget"},
    };
    QList<std::pair<QString, QByteArray>> files{{QStringLiteral("start.html"), "<p>Ohne Bilder</p>"}};
    for (const auto& row : rows) {
      const QString topic = QStringLiteral("seite%1.html").arg(files.size());
      files.append({topic, "<html><body><p>Bilder:</p>" + row.body.toUtf8() + "<p>Ende</p></body></html>"});
      QTest::addRow("%s", row.name) << topic << row.shown;
    }
    bombFile_ = compileProject(bombs_.path(), files + pictures);
    QVERIFY(!bombFile_.isEmpty());
  }
  void picturesStayWithinABudget() {
    QFETCH(QString, topic);
    QFETCH(QString, shown);
    constexpr qint64 kMemoryMB = 64, kPagePixels = 4'000'000;
    QVERIFY(openHelp(bombFile_, QStringLiteral("start.html")));  // the file is read, no picture decoded yet
    PeakMemory memory;
    QVERIFY(memory.start());
    page()->setSource(QUrl(QStringLiteral("chm:/") + topic));
    paintAllOfThePage(page());
    QVERIFY(page()->toPlainText().contains(QStringLiteral("Ende")));
    QVERIFY2(memory.grownMB() < kMemoryMB, qPrintable(QStringLiteral("%1 MB").arg(memory.grownMB())));
    const QStringList names = imageNames(page()->document());
    QVERIFY(!names.isEmpty());
    QSet<qint64> decodes;
    qint64 pixels = 0;
    int decoded = 0;
    for (const QString& name : names) {
      const QVariant picture = page()->document()->resource(QTextDocument::ImageResource, QUrl(name));
      if (picture.userType() != QMetaType::QImage) continue;
      ++decoded;
      decodes.insert(picture.value<QImage>().cacheKey());
      pixels += qint64(picture.value<QImage>().width()) * picture.value<QImage>().height();
    }
    if (shown == u"one decode") {
      QCOMPARE(decoded, names.size());
      QCOMPARE(decodes.size(), 1);
    } else if (shown == u"placeholders") {
      QCOMPARE(decoded, 0);
    } else {
      QVERIFY2(decoded > 1 && decoded < names.size() && pixels <= kPagePixels, qPrintable(QString::number(decoded)));
    }
  }

  // Pages whose tables nest deeper than the text layout can lay out in time,
  // hidden from a reader that does not read them as the layout does: they
  // are not shown, and say why.
  void deeplyNestedPagesAreNotLaidOut_data() {
    QTest::addColumn<QByteArray>("html");
    const QByteArray tables = QByteArray("<table><tr><td>").repeated(16) + "x";
    QTest::addRow("'>' in a quoted value, then a comment") << "<p title=\"x><!--\">" + tables + "-->";
    QTest::addRow("cells without rows") << "<table><tr><td>" + QByteArray("</tr><td>x").repeated(16);
    const QString text = QString::fromLatin1(tables);
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::addRow("UTF-16 with a byte order mark") << utf16;
  }
  void deeplyNestedPagesAreNotLaidOut() {
    QFETCH(QByteArray, html);
    QTemporaryDir dir;
    const QString chm = compileProject(
        dir.path(), {{QStringLiteral("start.html"), "<p>Start</p>"}, {QStringLiteral("tief.html"), html}});
    QVERIFY(!chm.isEmpty());
    QVERIFY(openHelp(chm, QStringLiteral("tief.html")));
    const QString text = page()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("zu tief verschachtelt")), qPrintable(text.left(200)));
    QVERIFY(openHelp(kHelpFile, QString()));
  }

  // A help file of many pages: its directory spans many listing chunks, and
  // every page and the start page are found.
  void everyPageOfALargeFileIsFound() {
    constexpr int kPages = 320;
    QTemporaryDir dir;
    QList<std::pair<QString, QByteArray>> files;
    for (int i = 1; i <= kPages; ++i)
      files.append({QStringLiteral("seite%1.html").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("<html><head><title>Seite %1</title></head><body><p>Dies ist Seite %1.</p>"
                                   "</body></html>")
                        .arg(i)
                        .toUtf8()});
    const QString chm = compileProject(dir.path(), files);
    QVERIFY(!chm.isEmpty());
    QVERIFY(openHelp(chm, QString()));
    QCOMPARE(pagePath(), QStringLiteral("/seite001.html"));
    for (const auto& [name, html] : files) {
      page()->setSource(QUrl(QStringLiteral("chm:/") + name));
      const QString number = name.mid(5, 3).remove(QRegularExpression(QStringLiteral("^0+")));
      QCOMPARE(page()->toPlainText(), QStringLiteral("Dies ist Seite %1.").arg(number));
    }
    QVERIFY(openHelp(kHelpFile, QString()));
  }

  // A file that crashes the reader (chmlib divides by zero) leaves no core
  // file, even where core files are on: not in the current folder, not in the
  // reader's own.
  void crashedReaderLeavesNoCoreFile() {
    QTemporaryDir dir;
    QFile real(kHelpFile);
    QVERIFY(real.open(QIODevice::ReadOnly));
    QByteArray bytes = real.readAll();
    QVERIFY(zeroBlockLength(bytes));
    const QString path = dir.filePath(QStringLiteral("Tivaro.chm"));
    QVERIFY(writeFile(path, bytes));
    rlimit core{};
    QVERIFY(::getrlimit(RLIMIT_CORE, &core) == 0);
    const rlimit on{core.rlim_max, core.rlim_max};
    QVERIFY(on.rlim_cur > 0);
    QVERIFY(::setrlimit(RLIMIT_CORE, &on) == 0);
    const bool rootCore = QFileInfo::exists(QStringLiteral("/core"));
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(openHelp(path, QString()));
    QDir::setCurrent(home);
    ::setrlimit(RLIMIT_CORE, &core);
    QVERIFY(page()->toPlainText().contains(QStringLiteral("beschädigt")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tivaro.chm")});
    QCOMPARE(QFileInfo::exists(QStringLiteral("/core")), rootCore);
    QVERIFY(openHelp(kHelpFile, QString()));
  }

  // Screen readers get each page as a document named after it, with its text
  // as shown: no frame or paragraph markers of the text layout, a table cell a
  // line of its own. The contents tree is named and names the page shown.
  void pagesAndContentsAreReadable() {
    QVERIFY(openHelp(kHelpFile, QString()));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(contents());
    QVERIFY(tree);
    QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("Inhalt"));
    for (QTreeWidgetItem* item : allItems(contents())) {
      contents()->setCurrentItem(item);
      QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(page());
      QVERIFY(doc && doc->textInterface());
      QCOMPARE(doc->role(), QAccessible::Document);
      QCOMPARE(doc->text(QAccessible::Name), QStringLiteral("Hilfeseite: ") + item->text(0));
      QAccessibleTextInterface* text = doc->textInterface();
      const QString all = text->text(0, text->characterCount());
      // The text as shown; a picture is a blank.
      QCOMPARE(all.simplified(), page()->toPlainText().replace(QChar::ObjectReplacementCharacter, u' ').simplified());
      for (const QChar marker :
           {QChar(0xFDD0), QChar(0xFDD1), QChar(QChar::ParagraphSeparator), QChar(QChar::ObjectReplacementCharacter)})
        QVERIFY2(!all.contains(marker), qPrintable(pagePath() + QStringLiteral(": U+%1").arg(marker.unicode(), 4, 16)));
    }
    // A table cell is a line: the keypad's first cell on the keyboard page.
    page()->setSource(QUrl(QStringLiteral("chm:/tastatur.html")));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(page())->textInterface();
    const qsizetype cell = text->text(0, text->characterCount()).indexOf(QStringLiteral("Einheit"));
    QVERIFY(cell > 0);
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(int(cell) + 2, QAccessible::LineBoundary, &start, &end), QStringLiteral("Einheit\n"));
    QCOMPARE(start, int(cell));
    // Followed by a link, with the focus on the page: the tree names the new page.
    page()->home();
    page()->setFocus();
    QVERIFY(clickLink(page(), QStringLiteral("kalender.html")));
    QCOMPARE(tree->text(QAccessible::Description), QStringLiteral("Aktuelle Seite: ") + page()->documentTitle());
    QVERIFY(tree->focusChild());
    QCOMPARE(tree->focusChild()->text(QAccessible::Name), page()->documentTitle());
    // An entry is expanded, or can be, only where it has entries below it.
    contents()->setFocus();
    int parents = 0;
    for (QTreeWidgetItem* item : allItems(contents())) {
      contents()->setCurrentItem(item);
      QAccessibleInterface* entry = tree->focusChild();
      QVERIFY(entry);
      QCOMPARE(entry->text(QAccessible::Name), item->text(0));
      const bool hasChildren = item->childCount() > 0;
      parents += hasChildren;
      QVERIFY2(entry->state().expanded == hasChildren && entry->state().expandable == hasChildren,
               qPrintable(item->text(0)));
    }
    QVERIFY(parents > 0 && parents < allItems(contents()).size());
  }

  // The page has the keys when the viewer opens and after Enter on a contents
  // entry; its caret starts at the top, or where the link's anchor is, and
  // the arrow keys move it line by line.
  void thePageHasTheKeysAndACaret() {
    QVERIFY(openHelp(kHelpFile, QStringLiteral("eingeben.html")));
    QVERIFY(QTest::qWaitForWindowActive(viewer()));
    QCOMPARE(QApplication::focusWidget(), page());
    QCOMPARE(page()->textCursor().position(), 0);
    QTest::keyClick(page(), Qt::Key_Down);
    QTest::keyClick(page(), Qt::Key_Down);
    const int down = page()->textCursor().position();
    QVERIFY(down > 0);
    QVERIFY(page()->textCursor().block().position() < down);  // inside the first paragraph: a line, not a block
    page()->setSource(QUrl(QStringLiteral("chm:/rechnen.html#malteilen")));
    QCOMPARE(page()->textCursor().block().text(), QStringLiteral("Mal und geteilt durch eine Zahl"));
    contents()->setFocus();
    QTreeWidgetItem* item = allItems(contents()).constLast();
    contents()->setCurrentItem(item);
    QTest::keyClick(contents(), Qt::Key_Return);
    QCOMPARE(page()->documentTitle(), item->text(0));
    QCOMPARE(QApplication::focusWidget(), page());
    QCOMPARE(page()->textCursor().position(), 0);
  }

  // Tab and Shift+Tab go from link to link in the order of the page and leave
  // it past the last and the first; Enter follows the link at the caret,
  // selected with Tab or reached with the arrow keys, and nothing else.
  void linksAreReachedAndFollowedWithKeys() {
    QVERIFY(openHelp(kHelpFile, QStringLiteral("verlauf.html")));
    QVERIFY(QTest::qWaitForWindowActive(viewer()));
    QStringList hrefs;  // the page's links in order: runs of characters with one target
    int runEnd = -1;
    for (QTextBlock b = page()->document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QString href = f.charFormat().anchorHref();
        if (href.isEmpty()) continue;
        if (f.position() != runEnd || hrefs.constLast() != href) hrefs << href;
        runEnd = f.position() + f.length();
      }
    QVERIFY(hrefs.size() >= 4);
    const auto selectedLink = [] {
      QTextCursor first(page()->document());
      first.setPosition(page()->textCursor().selectionStart() + 1);
      return page()->textCursor().hasSelection() ? first.charFormat().anchorHref() : QString();
    };
    QStringList forward, backward;
    page()->setFocus();
    for (int i = 0; i < 50 && QApplication::focusWidget() == page(); ++i) {
      QTest::keyClick(page(), Qt::Key_Tab);
      if (QApplication::focusWidget() == page()) forward << selectedLink();
    }
    QCOMPARE(forward, hrefs);
    QVERIFY(QApplication::focusWidget() != page());
    page()->setFocus();
    for (int i = 0; i < 50 && QApplication::focusWidget() == page(); ++i) {
      QTest::keyClick(page(), Qt::Key_Backtab);
      if (QApplication::focusWidget() == page()) backward.prepend(selectedLink());
    }
    QCOMPARE(backward, hrefs.mid(0, hrefs.size() - 1));  // from the last link selected
    QVERIFY(QApplication::focusWidget() != page());

    // Enter on text that is no link does nothing; inside a link it follows it.
    page()->setFocus();
    page()->moveCursor(QTextCursor::Start);
    QTest::keyClick(page(), Qt::Key_Return);
    QCOMPARE(pagePath(), QStringLiteral("/verlauf.html"));
    QTextCursor inside = page()->document()->find(QStringLiteral("Tastatur"));
    while (!inside.isNull() && inside.charFormat().anchorHref().isEmpty())
      inside = page()->document()->find(QStringLiteral("Tastatur"), inside);
    QVERIFY(!inside.isNull());
    inside.setPosition(inside.selectionStart() + 2);
    page()->setTextCursor(inside);
    QTest::keyClick(page(), Qt::Key_Return);
    QCOMPARE(pagePath(), QStringLiteral("/tastatur.html"));
    page()->moveCursor(QTextCursor::Start);
    QTest::keyClick(page(), Qt::Key_Tab);
    const QString first = selectedLink();
    QTest::keyClick(page(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pagePath(), u'/' + first.section(u'#', 0, 0));
  }
};

TIVARO_QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
