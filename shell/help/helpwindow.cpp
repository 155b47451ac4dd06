// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/helpwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBlock>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

#include "shell/help/chmfile.h"
#include "shell/help/pageaccessible.h"
#include "shell/help/pagetext.h"
#include "shell/help/placement.h"
#include "shell/help/sitemap.h"
#include "shell/icons/icons.h"
#include "shell/speech/announce.h"

namespace tivaro::shell {
namespace {

const QString kScheme = QStringLiteral("chm");
constexpr int kTopicRole = Qt::UserRole;
// Orca reads the window and the control with the focus first; words sent
// before it is done with them are lost.
constexpr int kSayPageAfterMs = 150;

QString pathOf(const QUrl& url) { return url.path(QUrl::FullyDecoded); }

QString messagePage(const QString& headline, const QString& detail) {
  return QStringLiteral("<html><body><h2>%1</h2>%2</body></html>").arg(headline.toHtmlEscaped(), detail);
}

// A non-null empty value: Qt would otherwise try to read the name from disk.
QVariant nothing() { return QVariant(QByteArray("")); }

// The picture formats a page may show: those whose size the header gives, so
// that it is known before anything is decoded.
bool showableFormat(const QByteArray& format) {
  return format == "png" || format == "jpeg" || format == "jpg" || format == "gif" || format == "bmp";
}

// What a page shows for a picture it cannot have: a small framed box.
const QImage& placeholder() {
  static const QImage image = [] {
    QImage i(16, 16, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    QPainter p(&i);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(1, 1, 13, 13);
    p.drawLine(1, 1, 14, 14);
    return i;
  }();
  return image;
}

QImage pictureOf(QTextDocument* doc, const QTextFormat& format) {
  const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
  if (data.userType() == QMetaType::QImage) return data.value<QImage>();
  if (data.userType() == QMetaType::QPixmap) return data.value<QPixmap>().toImage();
  return placeholder();
}

// Where the anchor of that name begins; the page's top if it has none.
int anchorPosition(const QTextDocument& doc, const QString& anchor) {
  if (anchor.isEmpty()) return 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorNames().contains(anchor)) return it.fragment().position();
  return 0;
}

// An item view whose current entry follows what another control does: the
// contents follow the page shown, the index and the search what is typed
// above them. Qt's views tell screen readers that a new current entry has the
// focus even while they have not, and Orca's focus would leave the control
// that has the keys.
template <typename View>
class FollowingView : public View {
 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (this->hasFocus())
      View::currentChanged(current, previous);
    else  // the item view's own part, without the focus event the view adds
      QAbstractItemView::currentChanged(current, previous);  // NOLINT(bugprone-parent-virtual-call)
  }
};

// The table of contents. Screen readers learn which entry is the page shown
// from its description, given when it gets the focus: while it has it, the
// entry itself is said, and a changed description would be said again (Orca 48).
class ContentsTree final : public FollowingView<QTreeWidget> {
 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    FollowingView::currentChanged(current, previous);
    nameCurrentEntry();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QTreeWidget::focusOutEvent(event);
    nameCurrentEntry();
  }

 private:
  void nameCurrentEntry() {
    if (hasFocus()) return;
    const QTreeWidgetItem* item = currentItem();
    setAccessibleDescription(item ? QStringLiteral("Aktuelle Seite: %1").arg(item->text(0)) : QString());
  }
};

// The entry of the page shown looks chosen, as a selection shows it, though
// the tree holds no selection: Qt 6.8 reports a tree's selected entry by its
// row among its siblings, and Orca 48, entering the tree, names that other
// entry. Without one it names the tree, whose description names the page.
class CurrentEntryDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    if (view && view->currentIndex() == index) option->state |= QStyle::State_Selected;
  }
};

QString entryTitle(const SitemapEntry& e) { return e.name.isEmpty() ? e.local : e.name; }

void addEntries(QTreeWidget* tree, const QList<SitemapEntry>& top) {
  std::vector<QTreeWidgetItem*> lastAt;  // the item last added at each depth: the parent of the next one below it
  forEachEntry(top, [&](const SitemapEntry& e, int level) {
    const auto depth = static_cast<std::size_t>(level);
    auto* item = depth == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(lastAt[depth - 1]);
    item->setText(0, entryTitle(e));
    if (!e.local.isEmpty()) item->setData(0, kTopicRole, topicPath(e.local));
    lastAt.resize(depth + 1);
    lastAt[depth] = item;
  });
}

// Index entries in file order; a sub-keyword is shown under its keyword, indented.
void addKeywords(QListWidget* list, const QList<SitemapEntry>& top) {
  forEachEntry(top, [&](const SitemapEntry& e, int level) {
    auto* item = new QListWidgetItem(QString(qsizetype{level} * 4, u' ') + entryTitle(e), list);
    if (!e.local.isEmpty()) item->setData(kTopicRole, topicPath(e.local));
  });
}

// Files the reader failed on, for the rest of the session, by path, size and
// time of change: a changed file is read again.
QHash<QString, ChmFile::Status>& failedFiles() {
  static QHash<QString, ChmFile::Status> failed;
  return failed;
}

QString fileKey(const QString& path) {
  const QFileInfo info(path);
  return QStringLiteral("%1\n%2\n%3").arg(path).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

constexpr const char* kTruncated =
    "Das Inhaltsverzeichnis oder der Index der Hilfedatei ist zu groß oder zu tief "
    "verschachtelt und wird nur gekürzt angezeigt.";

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

// The size the page gives the picture, else its own; one given side keeps
// the picture's proportions.
QSizeF PictureHandler::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
  const QTextImageFormat f = format.toImageFormat();
  const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth), hasHeight = f.hasProperty(QTextFormat::ImageHeight);
  QSizeF size(f.width(), f.height());
  if (!hasWidth || !hasHeight) {
    const QImage image = pictureOf(doc, format);
    const QSizeF own = QSizeF(image.size()) / image.devicePixelRatio();
    if (!hasWidth) size.setWidth(hasHeight ? size.height() * own.width() / own.height() : own.width());
    if (!hasHeight) size.setHeight(hasWidth ? size.width() * own.height() / own.width() : own.height());
  }
  if (const QPaintDevice* device = doc->documentLayout()->paintDevice()) size *= device->logicalDpiY() / 96.0;
  return size;
}

void PictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                const QTextFormat& format) {
  painter->drawImage(rect, pictureOf(doc, format));
}

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent), pictures_(new PictureHandler(this)) {
  setObjectName(QStringLiteral("page"));
  setOpenLinks(false);  // every link goes through HelpWindow::followLink
  setOpenExternalLinks(false);
  // A caret, so that the arrow keys go through the page line by line and a
  // screen reader reads each line it reaches.
  setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  // A line breaks between words only: a word wider than the page, or a table
  // whose columns cannot all fit, scrolls sideways instead of being cut apart.
  setWordWrapMode(QTextOption::WordWrap);
  usePictureHandler();
  connect(document(), &QTextDocument::documentLayoutChanged, this, &HelpBrowser::usePictureHandler);
  PageAccessible::installFor(staticMetaObject.className());
  // A new page is a new name.
  connect(this, &QTextBrowser::sourceChanged, this, [this] {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  });
}

// A title is shown as the text it is: as rich text, the tool tip's own label
// would read its pictures from the disk, past loadResource.
bool HelpBrowser::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTextBrowser::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  QString title = cursorForPosition(help->pos()).charFormat().toolTip();
  if (title.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  constexpr qsizetype kLongestTitle = 1000;  // a tool tip, not a page
  if (title.size() > kLongestTitle) title = title.left(kLongestTitle) + u'…';
  QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(title, Qt::WhiteSpaceNormal), viewport());
  return true;
}

// Enter follows the link at the caret, also where it was reached by the arrow
// keys rather than selected with Tab.
void HelpBrowser::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (const auto link = linkAt(textCursor())) {
      event->accept();
      emit anchorClicked(QUrl(link->href));
      return;
    }
  }
  QTextBrowser::keyPressEvent(event);
}

// Tab and Shift+Tab go from the caret to the next or previous link of the
// page, each said as a link; past the last or the first they leave the page.
bool HelpBrowser::focusNextPrevChild(bool next) {
  const QTextCursor caret = textCursor();
  const std::vector<PageLink> links = pageLinks(*document());
  const PageLink* to = nullptr;
  if (next) {
    const auto it =
        std::find_if(links.begin(), links.end(), [&](const PageLink& l) { return l.start >= caret.selectionEnd(); });
    if (it != links.end()) to = &*it;
  } else {
    const auto it =
        std::find_if(links.rbegin(), links.rend(), [&](const PageLink& l) { return l.end <= caret.selectionStart(); });
    if (it != links.rend()) to = &*it;
  }
  // Past the links, on to the next control: the text browser's own search for
  // a link would start over from the top of what is shown.
  if (!to || !hasFocus()) return QTextEdit::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call)
  QTextCursor selected(document());
  selected.setPosition(to->start);
  selected.setPosition(to->end, QTextCursor::KeepAnchor);
  setTextCursor(selected);
  announce(*window(), spokenLink(*document(), *to));
  return true;
}

void HelpBrowser::setFile(const ChmFile* chm) {
  chm_ = chm;
  forgetPictures();
}

void HelpBrowser::forgetPictures() {
  decoded_.clear();
  pixelsLeft_ = kPagePixels;
}

void HelpBrowser::usePictureHandler() {
  document()->documentLayout()->registerHandler(QTextFormat::ImageObject, pictures_);
}

void HelpBrowser::doSetSource(const QUrl& url, QTextDocument::ResourceType type) {
  if (url.scheme() != kScheme) return;  // history and home never leave the file either
  if (pathOf(url) != pathOf(source()) || source().scheme() != kScheme) forgetPictures();  // a new page
  loading_ = url;
  QTextBrowser::doSetSource(url, type);
  loading_.clear();
  placeCaret(url.fragment(QUrl::FullyDecoded));
}

// A new page is read from its top, or from the place the link names.
void HelpBrowser::placeCaret(const QString& anchor) {
  QTextCursor caret(document());
  caret.setPosition(anchorPosition(*document(), anchor));
  setTextCursor(caret);
  if (!anchor.isEmpty()) scrollToAnchor(anchor);
}

// Each picture object of the file is decoded once per page, whatever names
// the page gives it, and only as long as the page's pixels last: a small file
// can hold a picture that decodes to gigabytes. Beyond that, a placeholder.
QVariant HelpBrowser::picture(const QString& path, const QByteArray& bytes) {
  const QString key = path.toLower();
  auto it = decoded_.constFind(key);
  if (it == decoded_.constEnd()) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(int((pixelsLeft_ * 4) >> 20) + 1);  // also where a header tells less than the data
    const QSize size = reader.size();
    QImage image;
    const auto pixels = [](QSize s) { return qint64(s.width()) * s.height(); };
    if (showableFormat(reader.format()) && size.isValid() && pixels(size) <= pixelsLeft_) {
      image = reader.read();
      pixelsLeft_ -= qMax(pixels(size), pixels(image.size()));
      if (pixelsLeft_ < 0) image = QImage();
    }
    it = decoded_.insert(key, image);
  }
  return it->isNull() ? nothing() : QVariant(*it);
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
    if (type == QTextDocument::StyleSheetResource) return decodeHelpText(object.data);
    if (type == QTextDocument::ImageResource) return picture(path, object.data);
    if (!page) return object.data;
    // The page goes to the text layout as the text that was checked, not as
    // bytes it would decode by rules of its own.
    QString text = decodePage(object.data);
    if (object.data.size() > kMaxPageBytes || readPageText(text).tooComplex)
      return messagePage(QStringLiteral("Seite nicht angezeigt"),
                         QStringLiteral("<p>Die Seite „%1“ ist zu groß oder zu tief verschachtelt, um sie "
                                        "anzuzeigen.</p>")
                             .arg(path.toHtmlEscaped()));
    return text;
  }
  if (page)
    return messagePage(
        QStringLiteral("Seite nicht gefunden"),
        QStringLiteral("<p>Die Seite „%1“ ist in der Hilfedatei nicht enthalten.</p>").arg(path.toHtmlEscaped()));
  return nothing();
}

// ---- the window ---------------------------------------------------------------

// Index and search: a line to type in above a list; Enter opens.
QWidget* HelpWindow::listTab(const QString& name, QLineEdit*& edit, QListWidget*& list, const QString& hint,
                             const QString& listName) {
  auto* tab = new QWidget;
  auto* box = new QVBoxLayout(tab);
  box->setContentsMargins(2, 2, 2, 2);
  edit = new QLineEdit;
  edit->setObjectName(name + QStringLiteral("Text"));
  edit->setPlaceholderText(hint);
  edit->setAccessibleName(hint);
  edit->setClearButtonEnabled(true);
  list = new FollowingView<QListWidget>;
  list->setObjectName(name + QStringLiteral("List"));
  list->setAccessibleName(listName);
  box->addWidget(edit);
  box->addWidget(list);
  return tab;
}

HelpWindow::HelpWindow() {
  setObjectName(QStringLiteral("helpviewer"));
  setWindowIcon(clockIcon());
  // A window of its own beside the calculator: it neither ends the program
  // when closed nor keeps it running once the main window is gone.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);

  buildNavigation();
  page_ = new HelpBrowser;
  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName(QStringLiteral("splitter"));
  splitter_->addWidget(tabs_);
  splitter_->addWidget(page_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({230, 630});
  splitter_->setChildrenCollapsible(false);
  setCentralWidget(splitter_);
  buildToolBar();
  buildShortcuts();
  connectNavigation();

  statusBar()->setObjectName(QStringLiteral("status"));
  resize(860, 600);

  sayPage_.setSingleShot(true);
  sayPage_.setInterval(kSayPageAfterMs);
  connect(&sayPage_, &QTimer::timeout, this, &HelpWindow::sayPage);
}

bool HelpWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !pageWords_.isEmpty()) sayPage_.start();
  return QMainWindow::event(event);
}

// The page's title and first paragraph are said whenever it changes and when
// the window opens on it, so that a screen reader's user knows where a link,
// an entry or a search hit led before reading on.
void HelpWindow::pageShown() {
  pageWords_ = pageSummary(*page_->document());
  if (isActiveWindow()) sayPage_.start();
}

void HelpWindow::sayPage() {
  if (isActiveWindow()) announce(*this, std::exchange(pageWords_, {}));
}

// The pane beside the page: contents, index and search.
void HelpWindow::buildNavigation() {
  contents_ = new ContentsTree;
  contents_->setSelectionMode(QAbstractItemView::NoSelection);
  contents_->setItemDelegate(new CurrentEntryDelegate(contents_));
  contents_->setObjectName(QStringLiteral("contents"));
  contents_->setHeaderHidden(true);
  contents_->setColumnCount(1);
  contents_->header()->setStretchLastSection(true);
  contents_->setAccessibleName(QStringLiteral("Inhalt"));

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("navigation"));
  // The tabs show whole, never behind scroll arrows: the pane is as wide as they need.
  tabs_->setUsesScrollButtons(false);
  tabs_->tabBar()->setElideMode(Qt::ElideNone);
  tabs_->addTab(contents_, QStringLiteral("&Inhalt"));
  tabs_->addTab(listTab(QStringLiteral("index"), indexFilter_, index_, QStringLiteral("Stichwort eingeben"),
                        QStringLiteral("Stichwörter")),
                QStringLiteral("I&ndex"));
  tabs_->addTab(listTab(QStringLiteral("search"), searchText_, searchResults_, QStringLiteral("Suchbegriffe"),
                        QStringLiteral("Gefundene Seiten")),
                QStringLiteral("&Suchen"));
}

void HelpWindow::buildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
  bar->setObjectName(QStringLiteral("toolbar"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zurück"), page_,
                         &QTextBrowser::backward);
  forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vorwärts"), page_,
                            &QTextBrowser::forward);
  home_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Startseite"), this,
                         &HelpWindow::goToStart);
  back_->setObjectName(QStringLiteral("back"));
  forward_->setObjectName(QStringLiteral("forward"));
  home_->setObjectName(QStringLiteral("home"));
  back_->setShortcut(QKeySequence::Back);
  forward_->setShortcut(QKeySequence::Forward);
  home_->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Home), QKeySequence(Qt::Key_F1)});
  back_->setEnabled(false);
  forward_->setEnabled(false);
  // Toolbar buttons take no focus by default; every control is to be reached with Tab.
  for (QAction* a : {back_, forward_, home_})
    if (QWidget* button = bar->widgetForAction(a)) button->setFocusPolicy(Qt::TabFocus);
  connect(page_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(page_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
}

void HelpWindow::buildShortcuts() {
  auto* close = new QAction(QStringLiteral("Schließen"), this);
  close->setObjectName(QStringLiteral("close"));
  close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
  connect(close, &QAction::triggered, this, &QWidget::close);
  auto* find = new QAction(QStringLiteral("Suchen"), this);
  find->setObjectName(QStringLiteral("find"));
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find, &QAction::triggered, this, &HelpWindow::focusSearch);
  addActions({close, find});
}

void HelpWindow::connectNavigation() {
  connect(page_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
  connect(page_, &QTextBrowser::sourceChanged, this, &HelpWindow::selectContentsFor);
  connect(page_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageShown);
  connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!item) return;
    if (const QString topic = item->data(0, kTopicRole).toString(); !topic.isEmpty()) page_->setSource(topicUrl(topic));
  });
  connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (const QString topic = item->data(0, kTopicRole).toString(); !topic.isEmpty()) openPage(topicUrl(topic));
  });
  connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
  connect(indexFilter_, &QLineEdit::returnPressed, this, &HelpWindow::openIndexEntry);
  connect(index_, &QListWidget::itemActivated, this, &HelpWindow::openIndexEntry);
  connect(searchText_, &QLineEdit::textChanged, this, &HelpWindow::search);
  connect(searchText_, &QLineEdit::returnPressed, this, &HelpWindow::openSearchResult);
  connect(searchResults_, &QListWidget::itemActivated, this, &HelpWindow::openSearchResult);
}

HelpWindow::~HelpWindow() { page_->setFile(nullptr); }

void HelpWindow::showFile(const QString& chmPath, const QString& topic) {
  const QString path = QFileInfo(chmPath).absoluteFilePath();
  const bool wasActive = isActiveWindow() && !isMinimized();
  bool samePage = false;
  if (loading_ && path == path_) {
    if (!topic.isEmpty()) pendingTopic_ = topic;
  } else if (!chm_ || path != path_) {
    load(path, topic);
  } else {
    samePage = topic.isEmpty() || topicUrl(topic) == page_->source();
    if (!topic.isEmpty()) page_->setSource(topicUrl(topic));
  }
  // The page has the keys, and its words are said again on a window that comes back.
  page_->setFocus(Qt::OtherFocusReason);
  if (samePage && !wasActive) pageShown();

  if (!placed_) {
    placed_ = true;
    const QWidget* caller = QApplication::activeWindow();
    placeBeside(caller);
    // On Wayland, a window that belongs to the calculator: tiling compositors
    // float it beside the floating calculator, as they do dialogs, instead of
    // tiling it full-size underneath. Elsewhere it is placed above and stays a
    // window of its own.
    if (caller && caller->windowHandle() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      winId();
      windowHandle()->setTransientParent(caller->windowHandle());
    }
  }
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

// Not shown yet, this window knows no frame; the caller's is the same kind.
void HelpWindow::placeBeside(const QWidget* caller) {
  const QScreen* screen = caller && caller->screen() ? caller->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (!caller) {  // nothing to keep in view: the window manager places it, inside the screen
    resize(size().boundedTo(area.size()));
    return;
  }
  const QRect frame = caller->frameGeometry();
  const QSize extra = frame.size() - caller->size();
  const QRect r = placeViewer(area, frame, extra, size());
  resize(r.size() - extra);
  move(r.topLeft());
  fitNavigation();
}

// The pane beside the page is as wide as its tabs and its longest entry need
// (up to two fifths of the screen, for files with very long entries), wider
// where the window has room; the page takes the rest.
void HelpWindow::fitNavigation() {
  const int width = splitter_->width() > 0 && isVisible() ? splitter_->width() : this->width();
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  const int most = (shown ? shown->availableGeometry().width() : width) * 2 / 5;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, contents_);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(contents_), static_cast<QAbstractItemView*>(index_)})
    view->setMinimumWidth(qMin(most, qMax(0, view->sizeHintForColumn(0)) + 2 * view->frameWidth() + bar));
  const int pane = qMax(tabs_->minimumSizeHint().width(), qMin(230, width * 3 / 10));
  splitter_->setSizes({pane, qMax(0, width - pane - splitter_->handleWidth())});
}

void HelpWindow::load(const QString& path, const QString& topic) {
  path_ = path;
  setWindowFilePath(path);
  page_->setFile(nullptr);
  chm_.reset();
  contents_->clear();
  index_->clear();
  indexFilter_->clear();
  searchText_->clear();
  searchResults_->clear();
  search_.reset();
  start_.clear();
  page_->clearHistory();
  statusBar()->clearMessage();
  pendingTopic_ = topic;
  const quint64 ticket = ++loads_;

  const QString key = fileKey(path);
  if (const auto known = failedFiles().constFind(key); known != failedFiles().constEnd())
    return showStatus(*known, path);
  ChmFile::Status status = ChmFile::Status::Ok;
  std::shared_ptr<ChmFile::Reader> child = ChmFile::startReading(path, status);
  if (!child) return failed(key, path, status);
  // The reader child may take up to its time limit; the window, and the
  // calculator beside it, go on meanwhile.
  setLoading(true);
  showMessage(QStringLiteral("Die Hilfe wird geladen"),
              QStringLiteral("<p>Die Hilfedatei wird gelesen:</p><p><code>%1</code></p>").arg(path.toHtmlEscaped()));
  auto result = std::make_shared<std::pair<std::unique_ptr<ChmFile>, ChmFile::Status>>();
  QThread* waiter =
      QThread::create([child, result] { result->first = ChmFile::finishReading(*child, result->second); });
  connect(waiter, &QThread::finished, waiter, &QObject::deleteLater);
  connect(waiter, &QThread::finished, this, [this, ticket, key, path, result] {
    if (ticket != loads_) return;  // another file was asked for meanwhile
    setLoading(false);
    if (!result->first) return failed(key, path, result->second);
    opened(path, std::move(result->first));
  });
  waiter->start();
  if (!waiter->isRunning() && !waiter->isFinished()) {  // no thread to be had: the child goes with the reader
    delete waiter;
    setLoading(false);
    showStatus(ChmFile::Status::Unreadable, path);
  }
}

// What the reader failed on is not read again, unless it changes; a missing
// or unreadable file may be there next time.
void HelpWindow::failed(const QString& key, const QString& path, ChmFile::Status status) {
  if (status != ChmFile::Status::Missing && status != ChmFile::Status::Unreadable) failedFiles().insert(key, status);
  showStatus(status, path);
}

void HelpWindow::setLoading(bool loading) {
  loading_ = loading;
  setProperty("loading", loading);
}

void HelpWindow::opened(const QString& path, std::unique_ptr<ChmFile> chm) {
  chm_ = std::move(chm);
  setWindowTitle(chm_->title().isEmpty() ? QFileInfo(path).completeBaseName() : chm_->title());
  page_->setFile(chm_.get());
  tabs_->show();
  fillContents();
  fillIndex();
  if (placed_) fitNavigation();
  start_ = startTopic();
  const QString first = pendingTopic_.isEmpty() ? start_ : pendingTopic_;
  pendingTopic_.clear();
  if (first.isEmpty()) return showFailure(QStringLiteral("Die Hilfedatei enthält keine Startseite:"), path);
  page_->setSource(topicUrl(first));
  page_->clearHistory();
}

void HelpWindow::showStatus(ChmFile::Status status, const QString& path) {
  switch (status) {
    case ChmFile::Status::Ok:
      return;
    case ChmFile::Status::Missing:
      return showFailure(QStringLiteral("Die Hilfedatei wurde nicht gefunden:"), path);
    case ChmFile::Status::Unreadable:
      return showFailure(QStringLiteral("Die Hilfedatei kann nicht gelesen werden:"), path);
    case ChmFile::Status::Damaged:
      return showFailure(QStringLiteral("Die Hilfedatei ist beschädigt oder keine gültige Hilfedatei:"), path);
    case ChmFile::Status::TooLarge:
      return showFailure(QStringLiteral("Die Hilfedatei ist zu groß, um sie anzuzeigen (mehr als %1 MB, ausgepackt "
                                        "mehr als %2 MB oder eine Seite darin mehr als %3 MB):")
                             .arg(ChmFile::kMaxFileBytes >> 20)
                             .arg(ChmFile::kMaxTotalBytes >> 20)
                             .arg(ChmFile::kMaxObjectBytes >> 20),
                         path);
    case ChmFile::Status::TimedOut:
      return showFailure(QStringLiteral("Die Hilfedatei ließ sich in %1 Sekunden nicht lesen und ist vermutlich "
                                        "beschädigt:")
                             .arg(ChmFile::kReaderSeconds),
                         path);
  }
}

// The calculator never waited for the reader, so it did go on.
void HelpWindow::showFailure(const QString& headline, const QString& path) {
  showMessage(QStringLiteral("Die Hilfe kann nicht angezeigt werden"),
              QStringLiteral("<p>%1</p><p><code>%2</code></p>"
                             "<p>Der Rechner arbeitet davon unberührt weiter.</p>")
                  .arg(headline.toHtmlEscaped(), path.toHtmlEscaped()));
}

// In the place of the file: no pane, no file to search.
void HelpWindow::showMessage(const QString& headline, const QString& detail) {
  chm_.reset();
  page_->setFile(nullptr);
  contents_->clear();
  index_->clear();
  start_.clear();
  tabs_->hide();
  setWindowTitle(QStringLiteral("Hilfe"));
  page_->setHtml(messagePage(headline, detail));
  pageShown();
}

// The contents or the index list, as the file holds it; empty when it has none.
Sitemap HelpWindow::readList(const QString& file) {
  if (file.isEmpty()) return {};
  const ChmFile::Object object = chm_->read(file);
  if (object.result != ChmFile::Object::Result::Ok) return {};
  Sitemap sitemap = parseSitemap(decodeHelpText(object.data));
  if (sitemap.truncated) statusBar()->showMessage(QString::fromUtf8(kTruncated));
  return sitemap;
}

void HelpWindow::fillContents() {
  contents_->clear();
  addEntries(contents_, readList(chm_->contentsFile()).entries);
  // Only entries with entries below are opened: expandAll() would mark the
  // others expanded too, and a screen reader would call every page so.
  for (QTreeWidgetItemIterator it(contents_, QTreeWidgetItemIterator::HasChildren); *it; ++it) (*it)->setExpanded(true);
  tabs_->setTabVisible(0, contents_->topLevelItemCount() > 0);
  if (contents_->topLevelItemCount() > 0) tabs_->setCurrentIndex(0);  // a new file opens at its contents
}

void HelpWindow::fillIndex() {
  index_->clear();
  addKeywords(index_, readList(chm_->indexFile()).entries);
  tabs_->setTabVisible(1, index_->count() > 0);
  filterIndex(indexFilter_->text());
}

// Keeps the keywords that hold the text; the first that begins with it is chosen.
void HelpWindow::filterIndex(const QString& text) {
  const QString wanted = text.trimmed();
  QListWidgetItem* chosen = nullptr;
  for (int i = 0; i < index_->count(); ++i) {
    QListWidgetItem* item = index_->item(i);
    const QString keyword = item->text().trimmed();
    item->setHidden(!keyword.contains(wanted, Qt::CaseInsensitive));
    if (!chosen && !item->isHidden() && (wanted.isEmpty() || keyword.startsWith(wanted, Qt::CaseInsensitive)))
      chosen = item;
  }
  for (int i = 0; !chosen && i < index_->count(); ++i)
    if (!index_->item(i)->isHidden()) chosen = index_->item(i);
  index_->setCurrentItem(chosen);
  if (chosen) index_->scrollToItem(chosen);
  // What the typing found, said while the keys stay in the line.
  if (indexFilter_->hasFocus())
    announce(*this, chosen ? chosen->text().trimmed() : QStringLiteral("Kein Stichwort enthält „%1“.").arg(wanted));
}

void HelpWindow::openIndexEntry() {
  const QListWidgetItem* item = index_->currentItem();
  if (!item || item->isHidden()) return;
  if (const QString topic = item->data(kTopicRole).toString(); !topic.isEmpty()) openPage(topicUrl(topic));
}

// A page chosen with Enter is there to be read: the keys go to it.
void HelpWindow::openPage(const QUrl& url) {
  page_->setSource(url);
  page_->setFocus(Qt::OtherFocusReason);
}

// Every page of the file, read once: the file is small, its words fit in memory.
void HelpWindow::search(const QString& text) {
  searchResults_->clear();
  const QStringList words = searchWords(text);
  if (words.isEmpty() || !chm_) return;
  if (!search_) {
    search_.emplace();
    QStringList paths = chm_->paths();
    paths.sort();
    for (const QString& path : paths)
      if (path.endsWith(u".html") || path.endsWith(u".htm")) search_->addPage(path, chm_->read(path).data);
  }
  const auto found = search_->find(words);
  for (const HelpSearch::Page* p : found) {
    auto* item = new QListWidgetItem(p->title, searchResults_);
    item->setData(kTopicRole, p->path);
  }
  if (found.empty())
    statusBar()->showMessage(QStringLiteral("Keine Seite enthält „%1“.").arg(words.join(u' ')));
  else
    statusBar()->clearMessage();
  searchResults_->setCurrentRow(0);
  if (!searchText_->hasFocus()) return;
  // What the typing found, said while the keys stay in the line.
  if (found.empty())
    announce(*this, statusBar()->currentMessage());
  else if (found.size() == 1)
    announce(*this, QStringLiteral("1 Seite: %1").arg(found.front()->title));
  else
    announce(*this, QStringLiteral("%1 Seiten, zuerst: %2").arg(found.size()).arg(found.front()->title));
}

void HelpWindow::openSearchResult() {
  const QListWidgetItem* item = searchResults_->currentItem();
  if (!item) return;
  openPage(topicUrl(item->data(kTopicRole).toString()));
  // The words found are marked on the page, the first brought into view.
  const QStringList words = searchWords(searchText_->text());
  if (!words.isEmpty()) page_->find(words.join(u' ')) || page_->find(words.front());
}

void HelpWindow::goToStart() {
  if (!start_.isEmpty()) page_->setSource(topicUrl(start_));
}

void HelpWindow::focusSearch() {
  if (!chm_) return;
  tabs_->setCurrentIndex(2);
  searchText_->setFocus(Qt::ShortcutFocusReason);
  searchText_->selectAll();
}

// The default topic the compiler recorded, else the first page of the table
// of contents, else a page by the conventional names.
QString HelpWindow::startTopic() const {
  const auto present = [this](const QString& t) {
    return !t.isEmpty() && chm_->read(topicPath(t).section(u'#', 0, 0)).result != ChmFile::Object::Result::NotFound;
  };
  if (present(chm_->defaultTopic())) return chm_->defaultTopic();
  for (QTreeWidgetItemIterator it(contents_); *it; ++it)
    if (QString t = (*it)->data(0, kTopicRole).toString(); present(t)) return t;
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
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    const QString topic = (*it)->data(0, kTopicRole).toString().section(u'#', 0, 0);
    if (topic.isEmpty() || topic.compare(path, Qt::CaseInsensitive) != 0) continue;
    {
      const QSignalBlocker quiet(contents_);
      contents_->setCurrentItem(*it);
    }
    contents_->scrollToItem(*it);
    return;
  }
}

}  // namespace tivaro::shell
