// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single-pass reader for the HTML of help files: contents and index lists
// and pages. It keeps no stack of its own and looks at every character a
// bounded number of times, so no file can make it recurse or take more than
// linear time.
#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>

namespace tivaro::shell {

// Calls `onTag` for every tag outside comments, in order, with the element
// name in lower case and the text between the name and '>'; `onText` (if set)
// for the text between tags. A '<' not followed by a name is text; an
// unterminated tag ends the scan. Stops early when a callback returns false.
void scanHtml(QStringView html, const std::function<bool(bool closing, QStringView element, QStringView rest)>& onTag,
              const std::function<bool(QStringView text)>& onText = {});

// A tag as the text layout's HTML reader sees it.
struct PageTag {
  bool closing = false;
  bool selfClosing = false;  // a '/' between its attributes and its '>': the element ends at once
  QString element;           // lower case, entities decoded; empty for a '<' that opens nothing
};

// Reads a page the way the text layout will, so that what is checked is what
// is laid out: every '<' begins a tag, a tag ends at the first '>' after its
// attributes (quoted values may hold '>'), "<!--" hides everything up to the
// next "-->" or the end, and other "<!" up to the next '>'. Calls `onTag` for
// every tag and `onText` (if set) for the text between; stops early when a
// callback returns false. Linear in the length of the page.
void scanPageHtml(QStringView html, const std::function<bool(const PageTag& tag)>& onTag,
                  const std::function<bool(QStringView text)>& onText = {});

// The attributes of a tag's rest: names in lower case, values entity-decoded.
// Unquoted values and names without a value are accepted.
QHash<QString, QString> tagAttributes(QStringView rest);

// Decodes the HTML entities of a text (&amp; &lt; &gt; &quot; &apos; &nbsp;,
// the German letters and &#N; &#xN;); unknown ones stay as written.
QString decodeEntities(QStringView text);

}  // namespace tivaro::shell
