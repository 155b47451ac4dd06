#include "shell/help/helpwindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include "shell/help/chmfile.h"
#include "shell/help/sitemap.h"
#include "shell/icons/icons.h"

namespace tivaro::shell {
namespace {

const QString kScheme = QStringLiteral("chm");
constexpr int kTopicRole = Qt::UserRole;

QString pathOf(const QUrl& url) { return url.path(QUrl::FullyDecoded); }

QString messagePage(const QString& headline, const QString& detail) {
  return QStringLiteral("<html><body><h2>%1</h2>%2</body></html>").arg(headline.toHtmlEscaped(), detail);
}

// A non-null empty value: Qt would otherwise try to read the name from disk.
QVariant nothing() { return QVariant(QByteArray("")); }

void addEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<SitemapEntry>& entries) {
  for (const SitemapEntry& e : entries) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, e.name.isEmpty() ? e.local : e.name);
    if (!e.local.isEmpty()) item->setData(0, kTopicRole, topicPath(e.local));
    addEntries(item, tree, e.children);
  }
}

QTreeWidgetItem* findTopic(QTreeWidgetItem* item, const QString& path) {
  const QString topic = item->data(0, kTopicRole).toString().section(u'#', 0, 0);
  if (!topic.isEmpty() && topic.compare(path, Qt::CaseInsensitive) == 0) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = findTopic(item->child(i), path)) return found;
  return nullptr;
}

QString firstTopic(QTreeWidgetItem* item) {
  if (QString t = item->data(0, kTopicRole).toString(); !t.isEmpty()) return t;
  for (int i = 0; i < item->childCount(); ++i)
    if (QString t = firstTopic(item->child(i)); !t.isEmpty()) return t;
  return {};
}

}  // namespace

QUrl topicUrl(const QString& topic) {
  const QString path = topicPath(topic);
  QUrl url;
  url.setScheme(kScheme);
  url.setPath(path.section(u'#', 0, 0), QUrl::DecodedMode);
  if (path.contains(u'#')) url.setFragment(path.section(u'#', 1), QUrl::DecodedMode);
  return url;
}

// ---- the page ---------------------------------------------------------------

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("page"));
  setOpenLinks(false);  // every link goes through HelpWindow::followLink
  setOpenExternalLinks(false);
}

void HelpBrowser::doSetSource(const QUrl& url, QTextDocument::ResourceType type) {
  if (url.scheme() != kScheme) return;  // history and home never leave the file either
  loading_ = url;
  QTextBrowser::doSetSource(url, type);
  loading_.clear();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  QUrl url = name;
  if (url.isRelative()) url = (loading_.isEmpty() ? source() : loading_).resolved(name);
  if (url.isRelative() && !url.path().isEmpty()) url = topicUrl(url.path());
  const bool page = type == QTextDocument::HtmlResource;
  if (url.scheme() != kScheme || !chm_) return nothing();

  const QString path = pathOf(url);
  const ChmFile::Object object = chm_->read(path);
  if (object.result == ChmFile::Object::Result::Ok) {
    // Pages stay bytes so their <meta charset> decides; style sheets are text.
    if (type == QTextDocument::StyleSheetResource) return decodeHelpText(object.data);
    return object.data;
  }
  if (page)
    return messagePage(
        QStringLiteral("Seite nicht gefunden"),
        QStringLiteral("<p>Die Seite „%1“ ist in der Hilfedatei nicht enthalten.</p>").arg(path.toHtmlEscaped()));
  return nothing();
}

// ---- the window ---------------------------------------------------------------

HelpWindow::HelpWindow() {
  setObjectName(QStringLiteral("helpviewer"));
  setWindowIcon(clockIcon());
  // A window of its own beside the calculator: it neither ends the program
  // when closed nor keeps it running once the main window is gone.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);

  contents_ = new QTreeWidget;
  contents_->setObjectName(QStringLiteral("contents"));
  contents_->setHeaderHidden(true);
  contents_->setColumnCount(1);
  contents_->header()->setStretchLastSection(true);
  page_ = new HelpBrowser;

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("splitter"));
  splitter->addWidget(contents_);
  splitter->addWidget(page_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({230, 630});
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);

  QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
  bar->setObjectName(QStringLiteral("navigation"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zurück"), page_,
                         &QTextBrowser::backward);
  forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vorwärts"), page_,
                            &QTextBrowser::forward);
  home_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Startseite"), page_,
                         &QTextBrowser::home);
  back_->setObjectName(QStringLiteral("back"));
  forward_->setObjectName(QStringLiteral("forward"));
  home_->setObjectName(QStringLiteral("home"));
  back_->setShortcut(QKeySequence::Back);
  forward_->setShortcut(QKeySequence::Forward);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(page_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(page_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);

  connect(page_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
  connect(page_, &QTextBrowser::sourceChanged, this, &HelpWindow::selectContentsFor);
  connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    if (const QString topic = item->data(0, kTopicRole).toString(); !topic.isEmpty()) page_->setSource(topicUrl(topic));
  });

  statusBar()->setObjectName(QStringLiteral("status"));
  resize(860, 600);
}

HelpWindow::~HelpWindow() { page_->setFile(nullptr); }

void HelpWindow::showFile(const QString& chmPath, const QString& topic) {
  const QString path = QFileInfo(chmPath).absoluteFilePath();
  if (!chm_ || path != path_)
    load(path, topic);
  else if (!topic.isEmpty())
    page_->setSource(topicUrl(topic));

  if (!placed_) {
    placed_ = true;
    placeBeside(QApplication::activeWindow());
  }
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

// Opens beside the window that asked for help, on the side with more room,
// so the calculator stays in view; with too little room either side the
// window manager places it.
void HelpWindow::placeBeside(const QWidget* caller) {
  if (!caller || !caller->screen()) return;
  constexpr int kMinWidth = 480, kGap = 8;
  const QRect screen = caller->screen()->availableGeometry();
  const QRect frame = caller->frameGeometry();
  const int rightRoom = screen.right() - frame.right() - kGap;
  const int leftRoom = frame.left() - screen.left() - kGap;
  const int room = qMax(rightRoom, leftRoom);
  if (room < kMinWidth) return;
  // Not shown yet, this window knows no frame; the caller's is the same kind.
  const int frameW = frame.width() - caller->width(), frameH = frame.height() - caller->height();
  const int w = qMin(width(), room - frameW);
  const int h = qMin(height(), screen.height() - frameH);
  const int x = rightRoom >= leftRoom ? frame.right() + 1 + kGap : frame.left() - kGap - w - frameW;
  const int y = qMax(screen.top(), qMin(frame.top(), screen.bottom() + 1 - h - frameH));
  resize(w, h);
  move(x, y);
}

void HelpWindow::load(const QString& path, const QString& topic) {
  path_ = path;
  setWindowFilePath(path);
  page_->setFile(nullptr);
  chm_.reset();
  contents_->clear();
  page_->clearHistory();
  statusBar()->clearMessage();

  ChmFile::Status status = ChmFile::Status::Ok;
  chm_ = ChmFile::open(path, status);
  switch (status) {
    case ChmFile::Status::Ok:
      break;
    case ChmFile::Status::Missing:
      return showProblem(QStringLiteral("Die Hilfedatei wurde nicht gefunden:"), path);
    case ChmFile::Status::Unreadable:
      return showProblem(QStringLiteral("Die Hilfedatei kann nicht gelesen werden:"), path);
    case ChmFile::Status::Damaged:
      return showProblem(QStringLiteral("Die Hilfedatei ist beschädigt oder keine gültige Hilfedatei:"), path);
  }

  setWindowTitle(chm_->title().isEmpty() ? QFileInfo(path).completeBaseName() : chm_->title());
  page_->setFile(chm_.get());
  fillContents();
  const QString start = topic.isEmpty() ? startTopic() : topic;
  if (start.isEmpty()) return showProblem(QStringLiteral("Die Hilfedatei enthält keine Startseite:"), path);
  page_->setSource(topicUrl(start));
  page_->clearHistory();  // home() is now the first page shown
}

void HelpWindow::showProblem(const QString& headline, const QString& path) {
  chm_.reset();
  page_->setFile(nullptr);
  contents_->clear();
  contents_->hide();
  setWindowTitle(QStringLiteral("Hilfe"));
  page_->setHtml(messagePage(QStringLiteral("Die Hilfe kann nicht angezeigt werden"),
                             QStringLiteral("<p>%1</p><p><code>%2</code></p>"
                                            "<p>Der Rechner arbeitet davon unberührt weiter.</p>")
                                 .arg(headline.toHtmlEscaped(), path.toHtmlEscaped())));
}

void HelpWindow::fillContents() {
  contents_->clear();
  const QString hhc = chm_->contentsFile();
  if (!hhc.isEmpty()) {
    const ChmFile::Object object = chm_->read(hhc);
    if (object.result == ChmFile::Object::Result::Ok)
      addEntries(nullptr, contents_, parseSitemap(decodeHelpText(object.data)));
  }
  contents_->expandAll();
  contents_->setVisible(contents_->topLevelItemCount() > 0);
}

// The default topic the compiler recorded, else the first page of the table
// of contents, else a page by the conventional names.
QString HelpWindow::startTopic() const {
  const auto present = [this](const QString& t) {
    return !t.isEmpty() && chm_->read(topicPath(t).section(u'#', 0, 0)).result != ChmFile::Object::Result::NotFound;
  };
  if (present(chm_->defaultTopic())) return chm_->defaultTopic();
  for (int i = 0; i < contents_->topLevelItemCount(); ++i)
    if (QString t = firstTopic(contents_->topLevelItem(i)); present(t)) return t;
  for (const char* name : {"/index.html", "/index.htm", "/default.html", "/default.htm"})
    if (present(QLatin1String(name))) return QLatin1String(name);
  return {};
}

void HelpWindow::followLink(const QUrl& link) {
  const QUrl target = page_->source().resolved(link);
  if (target.scheme() == kScheme && chm_) {
    statusBar()->clearMessage();
    page_->setSource(target);
    return;
  }
  // The help stays inside its file: no browser, mail program or local file.
  statusBar()->showMessage(
      QStringLiteral("Verweise außerhalb der Hilfedatei werden nicht geöffnet: %1").arg(link.toDisplayString()));
}

void HelpWindow::selectContentsFor(const QUrl& page) {
  const QString path = pathOf(page);
  for (int i = 0; i < contents_->topLevelItemCount(); ++i) {
    if (QTreeWidgetItem* item = findTopic(contents_->topLevelItem(i), path)) {
      const QSignalBlocker quiet(contents_);
      contents_->setCurrentItem(item);
      contents_->scrollToItem(item);
      return;
    }
  }
}

}  // namespace tivaro::shell
