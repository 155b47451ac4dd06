// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers get of a help page: a document named after the page,
// whose text is the page as the reader sees it, read line by line as laid
// out, with a caret the reader moves. Qt's own interface for a
// text browser is an unnamed label whose text carries the text layout's
// frame markers (U+FDD0, U+FDD1) between table cells.
#include <QAccessibleWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <optional>
#include <vector>

namespace tivaro::shell {

class PageAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PageAccessible(QTextBrowser* page);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // Makes every object of `pageClass` (a QTextBrowser) use this interface.
  static void installFor(const char* pageClass);

 private:
  QTextBrowser* page() const;
  // The page's text, one character for each position of the document: frame
  // and paragraph marks become line breaks, no-break spaces and pictures spaces.
  QString plain() const;
};

// What is said when a page opens: its title (else its first heading) and its
// first paragraph, as shown.
QString pageSummary(const QTextDocument& doc);

// A link of a page: the run of characters with one target, in document order.
struct PageLink {
  int start = 0;
  int end = 0;
  QString href;
};
std::vector<PageLink> pageLinks(const QTextDocument& doc);

// The link at the caret: the one selected, else the one whose character
// follows the caret.
std::optional<PageLink> linkAt(const QTextCursor& caret);

// What a screen reader says of a link: its words, then "Link".
QString spokenLink(const QTextDocument& doc, const PageLink& link);

}  // namespace tivaro::shell
