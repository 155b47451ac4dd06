// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer: the file's table of contents, keyword index and a search
// over its pages beside the page, pages, pictures and style sheets read from
// the compiled help file, and nothing ever fetched or opened from outside it.
#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QTextBrowser>
#include <QTextObjectInterface>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

#include "shell/help/chmfile.h"
#include "shell/help/search.h"
#include "shell/help/sitemap.h"

class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;
class QLineEdit;
class QTabWidget;
class QAction;
class QSplitter;

namespace tivaro::shell {

// Pages are addressed as chm:/path inside the file, so relative links and
// pictures resolve the way they do on disk.
QUrl topicUrl(const QString& topic);

// Draws a page's pictures from the decoded images the browser's resources
// hold, and a placeholder for any that is missing or does not decode. It
// stands in for the text layout's own handler, which looks for a picture it
// cannot get on the disk, under the name the page gives, on every repaint.
class PictureHandler final : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  using QObject::QObject;
  QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                  const QTextFormat& format) override;
};

class HelpBrowser final : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  void setFile(const ChmFile* chm);

  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void usePictureHandler();
  void placeCaret(const QString& anchor);
  QVariant picture(const QString& path, const QByteArray& bytes);
  void forgetPictures();

  // The pixels a page's pictures may decode to together: some screens full,
  // 16 MB in memory.
  static constexpr qint64 kPagePixels = 4'000'000;

  const ChmFile* chm_ = nullptr;
  PictureHandler* pictures_;
  QUrl loading_;                    // the page being loaded: its style sheet comes before source() changes
  QHash<QString, QImage> decoded_;  // the page's pictures by path; null: a placeholder
  qint64 pixelsLeft_ = kPagePixels;
};

class HelpWindow final : public QMainWindow {
  Q_OBJECT
 public:
  HelpWindow();
  ~HelpWindow() override;

  // Opens `chmPath` at `topic` (empty: its default topic). The same file again
  // keeps the reader's place unless a topic is given.
  void showFile(const QString& chmPath, const QString& topic);

 protected:
  bool event(QEvent* event) override;

 private:
  static QWidget* listTab(const QString& name, QLineEdit*& edit, QListWidget*& list, const QString& hint,
                          const QString& listName);
  void buildNavigation();
  void buildToolBar();
  void buildShortcuts();
  void connectNavigation();
  void load(const QString& path, const QString& topic);
  void setLoading(bool loading);
  void failed(const QString& key, const QString& path, ChmFile::Status status);
  void opened(const QString& path, std::unique_ptr<ChmFile> chm);
  void showStatus(ChmFile::Status status, const QString& path);
  void showFailure(const QString& headline, const QString& path);
  void showMessage(const QString& headline, const QString& detail);
  Sitemap readList(const QString& file);
  void fillContents();
  void fillIndex();
  void filterIndex(const QString& text);
  void openIndexEntry();
  void openPage(const QUrl& url);
  void search(const QString& text);
  void openSearchResult();
  void goToStart();
  void focusSearch();
  QString startTopic() const;
  void followLink(const QUrl& link);
  void selectContentsFor(const QUrl& page);
  void pageShown();
  void sayPage();
  void placeBeside(const QWidget* caller);
  void fitNavigation();

  std::unique_ptr<ChmFile> chm_;
  QString path_;
  QString start_;  // the page F1, Alt+Home and "Startseite" go to
  QTabWidget* tabs_;
  QSplitter* splitter_;
  QTreeWidget* contents_;
  QLineEdit* indexFilter_;
  QListWidget* index_;
  QLineEdit* searchText_;
  QListWidget* searchResults_;
  HelpBrowser* page_;
  QAction* back_;
  QAction* forward_;
  QAction* home_;
  std::optional<HelpSearch> search_;  // read on the first search
  bool placed_ = false;
  bool loading_ = false;  // the reader is at work on path_
  QString pendingTopic_;  // where to open path_ once read
  quint64 loads_ = 0;     // a reader's result counts only if no other file was asked for since
  QString pageWords_;     // what a screen reader is to say of the page shown, once the window is active
  QTimer sayPage_;        // after the reader has presented the window and its focus
};

}  // namespace tivaro::shell
