// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/pageaccessible.h"

#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace tivaro::shell {
namespace {

// Presents a help page to assistive tools as one read-only document. installFor stores the class
// name and registers factory, which then wraps each matching QTextBrowser in a PageAccessible.
// Text queries take a fresh copy from plain() and let unitAt find the range, while selection and
// cursor calls go through the browser's own QTextCursor. Both sides share one numbering: an index
// into plain() is also a document position, so a change to plain() must keep its length.
const char* gPageClass = nullptr;

QAccessibleInterface* factory(const QString& className, QObject* object) {
  // Null leaves the object to Qt's other factories.
  if (!gPageClass || className != QLatin1String(gPageClass)) return nullptr;
  auto* page = qobject_cast<QTextBrowser*>(object);
  return page ? new PageAccessible(page) : nullptr;
}

// The range of the unit of text that holds `offset`. Lines are the page's
// lines of text: every paragraph, heading and table cell is one.
std::pair<int, int> unitAt(const QString& all, int offset, QAccessible::TextBoundaryType type) {
  const int n = int(all.size());
  // An offset past the end counts as n, where a character unit is empty: in "abc", offset 3 gives
  // {3, 3}.
  offset = std::clamp(offset, 0, n);
  switch (type) {
    case QAccessible::CharBoundary:
      return {offset, std::min(offset + 1, n)};
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
      QTextBoundaryFinder finder(
          type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, all);
      finder.setPosition(offset);
      // On a boundary the offset already starts its unit, and stepping back would return the unit
      // before. In "ab cd", offset 3 stays at 3, while offset 4 steps back to 3; both end at 5.
      const qsizetype start = finder.isAtBoundary() ? offset : finder.toPreviousBoundary();
      finder.setPosition(offset);
      const qsizetype end = finder.toNextBoundary();
      // The finder returns -1 when it has no boundary left in that direction; the text's own ends
      // stand in.
      return {start < 0 ? 0 : int(start), end < 0 ? n : int(end)};
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: {
      // A line break belongs to the line it ends, so the search starts one character before the
      // offset. In "ab\ncd", offset 2 gives {0, 3} and offset 3 gives {3, 5}. Offset 0 is handled
      // apart because lastIndexOf takes -1 as the last character.
      const int start = offset == 0 ? 0 : int(all.lastIndexOf(u'\n', offset - 1)) + 1;
      const qsizetype newline = all.indexOf(u'\n', offset);
      return {start, newline < 0 ? n : int(newline) + 1};
    }
    case QAccessible::NoBoundary:
      break;
  }
  return {0, n};
}

}  // namespace

PageAccessible::PageAccessible(QTextBrowser* page) : QAccessibleWidget(page, QAccessible::Document) {}

void PageAccessible::installFor(const char* pageClass) {
  // Only the first call counts, so one class name is served. The pointer is kept, not the
  // characters: the string must outlive every use of factory.
  if (gPageClass) return;
  gPageClass = pageClass;
  QAccessible::installFactory(factory);
}

QTextBrowser* PageAccessible::page() const { return static_cast<QTextBrowser*>(widget()); }

QString PageAccessible::plain() const { return page()->document()->toPlainText(); }

void* PageAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast matters: the text interface is a second base with its own address, and a void pointer
  // made from plain `this` would be misread by the caller.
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
  // A name set on the widget wins over the page's title.
  if (t == QAccessible::Name && page()->accessibleName().isEmpty()) {
    const QString title = page()->documentTitle().simplified();
    return title.isEmpty() ? QStringLiteral("Hilfeseite") : QStringLiteral("Hilfeseite: %1").arg(title);
  }
  return QAccessibleWidget::text(t);
}

void PageAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  const QTextCursor c = page()->textCursor();
  // A text cursor holds one selection, so another index, or no selection, yields 0 and 0.
  const bool has = selectionIndex == 0 && c.hasSelection();
  *startOffset = has ? c.selectionStart() : 0;
  *endOffset = has ? c.selectionEnd() : 0;
}

int PageAccessible::selectionCount() const { return page()->textCursor().hasSelection() ? 1 : 0; }

void PageAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void PageAccessible::removeSelection(int) {
  QTextCursor c = page()->textCursor();
  c.clearSelection();
  // textCursor() returns a copy; changes reach the page only through setTextCursor.
  page()->setTextCursor(c);
}

void PageAccessible::setSelection(int, int startOffset, int endOffset) {
  const int n = characterCount();
  QTextCursor c(page()->document());
  c.setPosition(std::clamp(startOffset, 0, n));
  // The anchor stays at startOffset and the cursor lands on endOffset. Offsets 5 and 2 thus select
  // 2 to 5 with the cursor at 2.
  c.setPosition(std::clamp(endOffset, 0, n), QTextCursor::KeepAnchor);
  page()->setTextCursor(c);
}

int PageAccessible::cursorPosition() const { return page()->textCursor().position(); }

void PageAccessible::setCursorPosition(int position) {
  QTextCursor c = page()->textCursor();
  // Without KeepAnchor the anchor moves along, so this also drops a selection.
  c.setPosition(std::clamp(position, 0, characterCount()));
  page()->setTextCursor(c);
}

QString PageAccessible::text(int startOffset, int endOffset) const {
  const QString all = plain();
  const int n = int(all.size());
  startOffset = std::clamp(startOffset, 0, n);
  // A negative end means the end of the text; an end before the start gives an empty string.
  endOffset = endOffset < 0 ? n : std::clamp(endOffset, startOffset, n);
  return all.mid(startOffset, endOffset - startOffset);
}

QString PageAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
  const QString all = plain();
  const int at = unitAt(all, offset, boundaryType).first;
  *startOffset = *endOffset = at;
  if (at == 0) return {};
  // The character before the current unit lies in the previous one. For lines in "ab\ncd", offset
  // 4 has its unit at 3, and asking for 2 gives {0, 3}.
  const auto [start, end] = unitAt(all, at - 1, boundaryType);
  *startOffset = start;
  *endOffset = end;
  return all.mid(start, end - start);
}

QString PageAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
  const QString all = plain();
  const int at = unitAt(all, offset, boundaryType).second;
  *startOffset = *endOffset = at;
  // With no unit left, both offsets stay at the end of the text.
  if (at >= all.size()) return {};
  const auto [start, end] = unitAt(all, at, boundaryType);
  *startOffset = start;
  *endOffset = end;
  return all.mid(start, end - start);
}

QString PageAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const {
  const QString all = plain();
  const auto [start, end] = unitAt(all, offset, boundaryType);
  *startOffset = start;
  *endOffset = end;
  return all.mid(start, end - start);
}

int PageAccessible::characterCount() const { return int(plain().size()); }

QRect PageAccessible::characterRect(int offset) const {
  QTextCursor c(page()->document());
  c.setPosition(std::clamp(offset, 0, characterCount()));
  QRect r = page()->cursorRect(c);
  if (c.movePosition(QTextCursor::NextCharacter)) {
    const QRect next = page()->cursorRect(c);
    // A caret rectangle is widened up to the next caret, as QRect's right edge is inclusive:
    // carets at 10 and 18 give a right edge of 17. At a line wrap the caret's own width stays.
    if (next.top() == r.top() && next.left() > r.left()) r.setRight(next.left() - 1);
  }
  return QRect(page()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int PageAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = page()->viewport()->mapFromGlobal(point);
  if (!page()->viewport()->rect().contains(local)) return -1;
  return page()->cursorForPosition(local).position();
}

void PageAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // Sets the page's real selection, whose cursor end, endIndex, is what gets scrolled into view.
  setSelection(0, startIndex, endIndex);
  page()->ensureCursorVisible();
}

QString PageAccessible::attributes(int, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

}  // namespace tivaro::shell
