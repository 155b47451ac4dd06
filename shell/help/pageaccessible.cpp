// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/pageaccessible.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace tivaro::shell {
namespace {

// Lets screen readers use a QTextBrowser as a read-only document of plain text, and works out what
// is said about a page and its links. Once installFor has registered the factory, Qt asks it for
// an interface and gets a PageAccessible. Reading methods take a snapshot from plain() and cut it
// with unitAt; selection and caret methods change the browser's own text cursor, so no second
// state has to be kept in step. Both sides use document positions as offsets, which works only
// while plain() keeps one character for each position.
const char* gPageClass = nullptr;

// Returning null declines the object, so Qt goes on to other factories or the base class. The name
// check comes first and the cast then confirms that the object really is a QTextBrowser.
QAccessibleInterface* factory(const QString& className, QObject* object) {
  if (!gPageClass || className != QLatin1String(gPageClass)) return nullptr;
  auto* page = qobject_cast<QTextBrowser*>(object);
  return page ? new PageAccessible(page) : nullptr;
}

// The paragraph, heading or table cell that holds `offset`, with the break after it.
std::pair<int, int> paragraphAt(const QString& all, int offset) {
  // Offset 0 needs its own case, since a search from -1 would start at the end of the text. In
  // "ab\ncd", offset 4 gives {3, 5}; offset 2, the break itself, belongs to the first paragraph
  // and gives {0, 3}.
  const int start = offset == 0 ? 0 : int(all.lastIndexOf(u'\n', offset - 1)) + 1;
  const qsizetype newline = all.indexOf(u'\n', offset);
  return {start, newline < 0 ? int(all.size()) : int(newline) + 1};
}

// The line as laid out that holds `offset`: the caret's Up and Down go from
// one to the next, and a screen reader reads the one it lands on. The last
// line of a paragraph takes the break after it. Not laid out yet: the paragraph.
std::pair<int, int> lineAt(const QTextDocument& doc, const QString& all, int offset) {
  const QTextBlock block = doc.findBlock(offset);
  const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
  if (!layout || layout->lineCount() == 0) return paragraphAt(all, offset);
  QTextLine line = layout->lineForTextPosition(offset - block.position());
  // A position that no line claims counts as part of the last one.
  if (!line.isValid()) line = layout->lineAt(layout->lineCount() - 1);
  const int n = int(all.size());
  const int start = std::min(block.position() + line.textStart(), n);
  const bool last = line.lineNumber() == layout->lineCount() - 1;
  // The block's length includes its closing break. A block at 10 with five characters in lines of
  // three and two gives {10, 13} and {13, 16}; if the text ends there, n is 15 and the clamp makes
  // the second {13, 15}.
  const int end = last ? block.position() + block.length() : start + line.textLength();
  return {start, std::clamp(end, start, n)};
}

// The range of the unit of text that holds `offset`.
std::pair<int, int> unitAt(const QTextDocument& doc, const QString& all, int offset,
                           QAccessible::TextBoundaryType type) {
  const int n = int(all.size());
  // The end of the text is a valid offset, as the caret can stand there; it gives an empty
  // character unit {n, n}.
  offset = std::clamp(offset, 0, n);
  switch (type) {
    case QAccessible::CharBoundary:
      return {offset, std::min(offset + 1, n)};
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
      QTextBoundaryFinder finder(
          type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, all);
      finder.setPosition(offset);
      const qsizetype start = finder.isAtBoundary() ? offset : finder.toPreviousBoundary();
      // The search backwards may have moved the finder, so it is set again before looking ahead.
      // For words in "ab cd", offset 4 gives {3, 5} and offset 2 gives {2, 3}: the blank is a unit
      // of its own.
      finder.setPosition(offset);
      const qsizetype end = finder.toNextBoundary();
      return {start < 0 ? 0 : int(start), end < 0 ? n : int(end)};
    }
    case QAccessible::LineBoundary:
      return lineAt(doc, all, offset);
    case QAccessible::ParagraphBoundary:
      return paragraphAt(all, offset);
    case QAccessible::NoBoundary:
      break;
  }
  return {0, n};
}

// A block's text as heard: no picture placeholders, blanks collapsed.
QString shownText(const QTextBlock& block) {
  QString text = block.text();
  // Removed before blanks are collapsed, so the blanks on both sides of a picture become one and a
  // block with only a picture comes out empty.
  text.remove(QChar::ObjectReplacementCharacter);
  return text.simplified();
}

}  // namespace

PageAccessible::PageAccessible(QTextBrowser* page) : QAccessibleWidget(page, QAccessible::Document) {}

void PageAccessible::installFor(const char* pageClass) {
  // The first class stays in force and later calls do nothing. Only the pointer is kept, so the
  // name must outlive every use of the factory; a string literal does.
  if (gPageClass) return;
  gPageClass = pageClass;
  QAccessible::installFactory(factory);
}

// The cast holds because the constructor accepts nothing but a QTextBrowser.
QTextBrowser* PageAccessible::page() const { return static_cast<QTextBrowser*>(widget()); }

QString PageAccessible::plain() const {
  // Pictures are replaced one for one, not removed; removal would shift every offset after them.
  return page()->document()->toPlainText().replace(QChar::ObjectReplacementCharacter, u' ');
}

void* PageAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast picks the right base before the pointer becomes void*; a bare `this` would have
  // another address than the text interface the caller expects.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State PageAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.readOnly = true;
  s.multiLine = true;
  s.selectableText = true;
  return s;
}

QString PageAccessible::text(QAccessible::Text t) const {
  // A name set on the widget wins over the one made from the page title.
  if (t == QAccessible::Name && page()->accessibleName().isEmpty()) {
    const QString title = page()->documentTitle().simplified();
    return title.isEmpty() ? QStringLiteral("Hilfeseite") : QStringLiteral("Hilfeseite: %1").arg(title);
  }
  return QAccessibleWidget::text(t);
}

void PageAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const QTextCursor c = page()->textCursor();
  const bool has = selectionIndex == 0 && c.hasSelection();
  *startOffset = has ? c.selectionStart() : 0;
  *endOffset = has ? c.selectionEnd() : 0;
}

int PageAccessible::selectionCount() const { return page()->textCursor().hasSelection() ? 1 : 0; }

// A text cursor holds one selection, so adding one replaces what was selected.
void PageAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void PageAccessible::removeSelection(int) {
  QTextCursor c = page()->textCursor();
  c.clearSelection();
  page()->setTextCursor(c);
}

void PageAccessible::setSelection(int, int startOffset, int endOffset) {
  const int n = characterCount();
  QTextCursor c(page()->document());
  c.setPosition(std::clamp(startOffset, 0, n));
  // The first call places anchor and caret, this one moves the caret alone. An end before the
  // start therefore selects backwards, with the caret at the smaller offset.
  c.setPosition(std::clamp(endOffset, 0, n), QTextCursor::KeepAnchor);
  page()->setTextCursor(c);
}

int PageAccessible::cursorPosition() const { return page()->textCursor().position(); }

void PageAccessible::setCursorPosition(int position) {
  QTextCursor c = page()->textCursor();
  c.setPosition(std::clamp(position, 0, characterCount()));
  // textCursor() hands out a copy, so a change shows only once it is set back. Moving without
  // KeepAnchor also drops any selection.
  page()->setTextCursor(c);
}

QString PageAccessible::text(int startOffset, int endOffset) const {
  const QString all = plain();
  const int n = int(all.size());
  startOffset = std::clamp(startOffset, 0, n);
  // A negative end means the end of the text; an end before the start gives an empty string. With
  // ten characters, (4, -1) reads 4 to 10 and (4, 2) reads nothing.
  endOffset = endOffset < 0 ? n : std::clamp(endOffset, startOffset, n);
  return all.mid(startOffset, endOffset - startOffset);
}

QString PageAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
  const QString all = plain();
  // The unit before is the one holding the character just ahead of this unit's start. For words in
  // "ab cd", offset 4 lies in {3, 5}, so position 2 is looked up and the blank {2, 3} is returned.
  const int at = unitAt(*page()->document(), all, offset, boundaryType).first;
  *startOffset = *endOffset = at;
  if (at == 0) return {};
  const auto [start, end] = unitAt(*page()->document(), all, at - 1, boundaryType);
  *startOffset = start;
  *endOffset = end;
  return all.mid(start, end - start);
}

QString PageAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
  const QString all = plain();
  // A unit's end is exclusive, so it is also the first position of the next unit. When nothing
  // follows, both offsets stay at the end of the text.
  const int at = unitAt(*page()->document(), all, offset, boundaryType).second;
  *startOffset = *endOffset = at;
  if (at >= all.size()) return {};
  const auto [start, end] = unitAt(*page()->document(), all, at, boundaryType);
  *startOffset = start;
  *endOffset = end;
  return all.mid(start, end - start);
}

QString PageAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const {
  const QString all = plain();
  const auto [start, end] = unitAt(*page()->document(), all, offset, boundaryType);
  *startOffset = start;
  *endOffset = end;
  return all.mid(start, end - start);
}

int PageAccessible::characterCount() const { return int(plain().size()); }

QRect PageAccessible::characterRect(int offset) const {
  QTextCursor c(page()->document());
  c.setPosition(std::clamp(offset, 0, characterCount()));
  QRect r = page()->cursorRect(c);
  // A caret's rectangle says nothing of the character's width, so that comes from the next caret
  // position: lefts of 20 and 27 give a right edge of 26, seven pixels wide. At a line's end, or
  // where the next position is not further right, the caret's own width stays.
  if (c.movePosition(QTextCursor::NextCharacter)) {
    const QRect next = page()->cursorRect(c);
    if (next.top() == r.top() && next.left() > r.left()) r.setRight(next.left() - 1);
  }
  return QRect(page()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int PageAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = page()->viewport()->mapFromGlobal(point);
  // Checked first because cursorForPosition gives the nearest position even for a point outside
  // the view.
  if (!page()->viewport()->rect().contains(local)) return -1;
  return page()->cursorForPosition(local).position();
}

void PageAccessible::scrollToSubstring(int startIndex, int endIndex) {
  setSelection(0, startIndex, endIndex);
  page()->ensureCursorVisible();
}

// Reports the whole text as a single run without attributes.
QString PageAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

QString pageSummary(const QTextDocument& doc) {
  QString heading, paragraph;
  // Stops at the first non-heading block with text, so a heading counts only if it comes before
  // that paragraph.
  for (QTextBlock block = doc.begin(); block.isValid() && paragraph.isEmpty(); block = block.next()) {
    const QString text = shownText(block);
    if (text.isEmpty()) continue;
    if (block.blockFormat().headingLevel() == 0)
      paragraph = text;
    else if (heading.isEmpty())
      heading = text;
  }
  const QString title = doc.metaInformation(QTextDocument::DocumentTitle).simplified();
  QStringList parts{title.isEmpty() ? heading : title, paragraph};
  // Drops missing parts, so that no separator is left without text beside it.
  parts.removeAll(QString());
  return parts.join(QStringLiteral(". "));
}

std::vector<PageLink> pageLinks(const QTextDocument& doc) {
  std::vector<PageLink> links;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat format = f.charFormat();
      // An anchor without a target is a named place to jump to, not a link.
      if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
      // A link may be several runs of format, a bold word in it.
      if (!links.empty() && links.back().end == f.position() && links.back().href == format.anchorHref())
        links.back().end += f.length();
      else
        links.push_back({f.position(), f.position() + f.length(), format.anchorHref()});
    }
  return links;
}

std::optional<PageLink> linkAt(const QTextCursor& caret) {
  if (!caret.document()) return std::nullopt;
  // Without a selection this is the caret itself. Ends are exclusive: for a link {10, 19},
  // position 18 is in it and 19 is not.
  const int at = caret.selectionStart();
  for (const PageLink& link : pageLinks(*caret.document()))
    if (link.start <= at && at < link.end) return link;
  return std::nullopt;
}

QString spokenLink(const QTextDocument& doc, const PageLink& link) {
  // QTextCursor takes only a mutable document; the cursor here just selects and reads.
  QTextCursor words(const_cast<QTextDocument*>(&doc));
  words.setPosition(link.start);
  words.setPosition(link.end, QTextCursor::KeepAnchor);
  QString text = words.selectedText();
  text.remove(QChar::ObjectReplacementCharacter);
  return QStringLiteral("%1 Link").arg(text.simplified());
}

}  // namespace tivaro::shell
