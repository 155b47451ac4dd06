// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/htmlscan.h"

namespace tivaro::shell {
namespace {

// Splits HTML into tags and text runs, then turns the raw pieces into usable values. scanHtml
// hands its callbacks views into the caller's buffer and decodes nothing. The attribute part of a
// tag can go to tagAttributes, which passes each value it finds through decodeEntities; text runs
// arrive raw, so their receiver has to decode them. The functions share no changing state and meet
// malformed input by carrying on, not by reporting an error.
bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isNameStart(QChar c) { return isLetter(c) || c == u'_' || c == u':'; }
bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c) || c == u'-' || c == u'.'; }

qsizetype skipSpace(QStringView s, qsizetype i) {
  while (i < s.size() && s[i].isSpace()) ++i;
  return i;
}

// Blanks between the parts of a tag, as the text layout reads them.
bool isTagSpace(QChar c) { return c.isSpace() && c != QChar::ParagraphSeparator; }

qsizetype skipTagSpace(QStringView s, qsizetype i) {
  while (i < s.size() && isTagSpace(s[i])) ++i;
  return i;
}

// An entity inside a word, after its '&' at i - 1: a name or number and a
// ';' within nine characters; else the '&' stands for itself. Entities only
// ever hold letters, digits and '#', so they never move where a word ends.
QString wordEntity(QStringView s, qsizetype& i) {
  const qsizetype start = i;
  while (i < s.size() && i - start < 9 && (isLetter(s[i]) || isDigit(s[i]) || (i == start && s[i] == u'#'))) ++i;
  if (i < s.size() && s[i] == u';' && i > start) {
    const QString entity = s.mid(start - 1, i - start + 2).toString();
    QString decoded = decodeEntities(entity);
    if (decoded != entity) {
      ++i;
      return decoded;
    }
  }
  i = start;
  return QStringLiteral("&");
}

// A word of a tag: quoted in '"' (entities decoded) or in '\'' (a quote after
// a backslash does not end it), or up to a blank, '<', '=', '>' or "/>".
// `keep` false: only skipped. Whether the word holds anything.
bool tagWord(QStringView s, qsizetype& i, QString* keep) {
  const qsizetype n = s.size(), start = i;
  if (i < n && s[i] == u'"') {
    const qsizetype end = s.indexOf(u'"', i + 1);
    const qsizetype stop = end < 0 ? n : end;
    if (keep) *keep = decodeEntities(s.mid(i + 1, stop - i - 1));
    i = end < 0 ? n : end + 1;
    return stop > start + 1;
  }
  if (i < n && s[i] == u'\'') {
    for (++i; i < n; ++i)
      if (s[i] == u'\'' && s[i - 1] != u'\\') break;
    if (keep) *keep = s.mid(start + 1, i - start - 1).toString();
    const bool any = i > start + 1;
    if (i < n) ++i;
    return any;
  }
  while (i < n) {
    const QChar c = s[i];
    if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() || (c == u'/' && i + 1 < n && s[i + 1] == u'>')) break;
    ++i;
    if (keep) *keep += c == u'&' ? wordEntity(s, i) : QString(c);
  }
  return i > start;
}

}  // namespace

void scanPageHtml(QStringView html, const std::function<bool(const PageTag&)>& onTag,
                  const std::function<bool(QStringView)>& onText) {
  const qsizetype n = html.size();
  qsizetype text = 0;  // start of the text not yet reported
  const auto flushText = [&](qsizetype upTo) { return !onText || upTo <= text || onText(html.mid(text, upTo - text)); };
  for (qsizetype i = 0; (i = html.indexOf(u'<', i)) >= 0;) {
    if (!flushText(i)) return;
    const auto endAfter = [&](qsizetype from) {  // just past the next '>', or the end
      const qsizetype end = html.indexOf(u'>', from);
      return end < 0 ? n : end + 1;
    };
    qsizetype j = skipTagSpace(html, i + 1);
    PageTag tag;
    if (j < n && html[j] == u'!') {
      if (html.mid(j + 1, 2) == u"--") {
        const qsizetype end = html.indexOf(u"-->", j + 3);
        j = end < 0 ? n : end + 3;
      } else {
        j = endAfter(j + 1);
      }
      i = text = j;
      continue;
    }
    if (j < n && html[j] == u'/') {
      ++j;
      tag.closing = true;
      tagWord(html, j, &tag.element);
      tag.element = tag.element.toLower().trimmed();
      j = endAfter(j);
    } else {
      tagWord(html, j, &tag.element);
      tag.element = tag.element.toLower();
      // Attributes only after a blank: each a word, '=' and a word.
      if (j < n && html[j].isSpace()) {
        while (j < n) {
          j = skipTagSpace(html, j);
          if (j >= n || html[j] == u'>' || html[j] == u'/' || !tagWord(html, j, nullptr)) break;
          j = skipTagSpace(html, j);
          if (j < n && html[j] == u'=') {
            j = skipTagSpace(html, j + 1);
            tagWord(html, j, nullptr);
          }
        }
      }
      for (; j < n && html[j] != u'>'; ++j)
        if (html[j] == u'/') tag.selfClosing = true;
      j = qMin(j + 1, n);
    }
    i = text = j;
    if (!onTag(tag)) return;
  }
  flushText(n);
}

// The views passed to the callbacks point into `html`, so a callback that keeps one beyond the
// buffer's life must copy it.
void scanHtml(QStringView html, const std::function<bool(bool, QStringView, QStringView)>& onTag,
              const std::function<bool(QStringView)>& onText) {
  const qsizetype n = html.size();
  bool commentEndAhead = true;  // once "-->" is not found, no later comment can end either
  qsizetype text = 0;           // start of the text not yet reported
  // False only when onText asks to stop; an empty run or an unset onText counts as success.
  const auto flushText = [&](qsizetype upTo) { return !onText || upTo <= text || onText(html.mid(text, upTo - text)); };
  for (qsizetype i = 0; (i = html.indexOf(u'<', i)) >= 0;) {
    if (html.mid(i, 4) == u"<!--" && commentEndAhead) {
      const qsizetype end = html.indexOf(u"-->", i + 4);
      if (end >= 0) {
        if (!flushText(i)) return;
        i = text = end + 3;
        continue;
      }
      // From here "<!--" fails the name test below like any stray '<', so tags after an unclosed
      // comment start are still reported.
      commentEndAhead = false;
    }
    qsizetype j = skipSpace(html, i + 1);
    const bool closing = j < n && html[j] == u'/';
    if (closing) j = skipSpace(html, j + 1);
    const qsizetype name = j;
    while (j < n && isLetter(html[j])) ++j;
    if (j == name) {
      // `text` stays put, so the '<' joins the run around it: "1 < 2<b>" gives the text "1 < 2",
      // then the tag b.
      ++i;
      continue;
    }
    const qsizetype end = html.indexOf(u'>', j);
    // Without a '>' ahead no later tag can end either; the remainder, '<' included, goes out as
    // the last text.
    if (end < 0) break;
    if (!flushText(i)) return;
    if (!onTag(closing, html.mid(name, j - name), html.mid(j, end - j))) return;
    i = text = end + 1;
  }
  flushText(n);
}

QHash<QString, QString> tagAttributes(QStringView rest) {
  QHash<QString, QString> out;
  const qsizetype n = rest.size();
  // Where the last quote of each kind lies: an opening quote after it has no
  // end, which is known without scanning on.
  const qsizetype lastDouble = rest.lastIndexOf(u'"'), lastSingle = rest.lastIndexOf(u'\'');
  for (qsizetype i = 0; i < n;) {
    if (!isNameStart(rest[i])) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < n && isNameChar(rest[i])) ++i;
    const QString name = rest.mid(start, i - start).toString().toLower();
    QString value;
    qsizetype j = skipSpace(rest, i);
    if (j < n && rest[j] == u'=') {
      j = skipSpace(rest, j + 1);
      if (j < n && (rest[j] == u'"' || rest[j] == u'\'')) {
        const QChar quote = rest[j];
        const qsizetype last = quote == u'"' ? lastDouble : lastSingle;
        // With no closing quote the value stays empty and `i` stays just behind the name, so a="b
        // c yields a, b and c, all empty.
        if (last > j) {
          const qsizetype end = rest.indexOf(quote, j + 1);
          value = decodeEntities(rest.mid(j + 1, end - j - 1));
          i = end + 1;
        }
      } else {
        qsizetype k = j;
        while (k < n && !rest[k].isSpace() && rest[k] != u'"' && rest[k] != u'\'' && rest[k] != u'>') ++k;
        if (k > j) {
          value = decodeEntities(rest.mid(j, k - j));
          i = k;
        }
      }
    }
    // A repeated attribute overwrites the earlier one, so the last value wins.
    out.insert(name, value);
  }
  return out;
}

QString decodeEntities(QStringView text) {
  if (!text.contains(u'&')) return text.toString();
  static const QHash<QString, QString> named = {
      {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral("\u00a0")},
      {QStringLiteral("auml"), QStringLiteral("ä")},  {QStringLiteral("ouml"), QStringLiteral("ö")},
      {QStringLiteral("uuml"), QStringLiteral("ü")},  {QStringLiteral("Auml"), QStringLiteral("Ä")},
      {QStringLiteral("Ouml"), QStringLiteral("Ö")},  {QStringLiteral("Uuml"), QStringLiteral("Ü")},
      {QStringLiteral("szlig"), QStringLiteral("ß")},
  };
  constexpr qsizetype kLongestName = 8;
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    if (text[i] != u'&') {
      out += text[i++];
      continue;
    }
    // The longest key is short, so a '&' looks at a bounded stretch only.
    qsizetype j = i + 1;
    if (j < n && text[j] == u'#') {
      const bool hex = j + 1 < n && (text[j + 1] == u'x' || text[j + 1] == u'X');
      const qsizetype digits = hex ? j + 2 : j + 1;
      qsizetype k = digits;
      while (k < n && k - digits < 8 && (hex ? isHexDigit(text[k]) : isDigit(text[k]))) ++k;
      const qsizetype count = k - digits;
      if (count >= 1 && count <= (hex ? 6 : 7) && k < n && text[k] == u';') {
        bool ok = false;
        const uint code = text.mid(digits, count).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and values past the Unicode range are no characters, so "&#xD800;"
        // stays as it is.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
          const char32_t c = code;
          // Code points above 0xFFFF become two QChars.
          out += QString::fromUcs4(&c, 1);
        } else {
          out += text.mid(i, k + 1 - i);  // as written
        }
        i = k + 1;
        continue;
      }
    } else {
      qsizetype k = j;
      while (k < n && k - j <= kLongestName && isLetter(text[k])) ++k;
      if (k > j && k < n && text[k] == u';') {
        // The lookup is case-sensitive, which keeps "&Auml;" and "&auml;" apart.
        if (auto it = named.constFind(text.mid(j, k - j).toString()); it != named.constEnd()) {
          out += *it;
          i = k + 1;
          continue;
        }
      }
    }
    // Only the '&' is copied; what follows is read again as ordinary text. Decoded output is never
    // rescanned, so "&amp;lt;" becomes "&lt;" and not "<".
    out += text[i++];
  }
  return out;
}

}  // namespace tivaro::shell
