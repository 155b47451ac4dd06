// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer: the file's table of contents, keyword index and a search
// over its pages beside the page, pages, pictures and style sheets read from
// the compiled help file, and nothing ever fetched or opened from outside it.
#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;
class QLineEdit;
class QTabWidget;
class QAction;
class QSplitter;

namespace tivaro::shell {

class ChmFile;

// Pages are addressed as chm:/path inside the file, so relative links and
// pictures resolve the way they do on disk.
QUrl topicUrl(const QString& topic);

class HelpBrowser final : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  void setFile(const ChmFile* chm) { chm_ = chm; }

  QVariant loadResource(int type, const QUrl& name) override;

 protected:
  void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override;

 private:
  const ChmFile* chm_ = nullptr;
  QUrl loading_;  // the page being loaded: its style sheet comes before source() changes
};

class HelpWindow final : public QMainWindow {
  Q_OBJECT
 public:
  HelpWindow();
  ~HelpWindow() override;

  // Opens `chmPath` at `topic` (empty: its default topic). The same file again
  // keeps the reader's place unless a topic is given.
  void showFile(const QString& chmPath, const QString& topic);

 private:
  struct SearchPage {
    QString path, title, text;
  };

  void load(const QString& path, const QString& topic);
  void showProblem(const QString& headline, const QString& path);
  void fillContents();
  void fillIndex();
  void filterIndex(const QString& text);
  void openIndexEntry();
  void search(const QString& text);
  void openSearchResult();
  void goToStart();
  void focusSearch();
  QString startTopic() const;
  void followLink(const QUrl& link);
  void selectContentsFor(const QUrl& page);
  void placeBeside(const QWidget* caller);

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
  std::vector<SearchPage> searchPages_;  // read on the first search
  bool searchRead_ = false;
  bool placed_ = false;
};

}  // namespace tivaro::shell
