// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/records.h"

#include <QStringDecoder>

namespace tivaro::shell {
namespace {

// A little-endian number of `bytes` bytes at `at`; callers check the bounds.
quint64 le(const QByteArray& b, qsizetype at, int bytes) {
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b.at(at + i));
  return v;
}

// A name or title is short; a longer text is cut, not carried around.
constexpr qsizetype kMaxText = 4096;

QString cString(const QByteArray& bytes, quint64 from = 0) {
  if (from >= quint64(bytes.size())) return {};
  const qsizetype start = qsizetype(from);
  qsizetype end = bytes.indexOf('\0', start);
  if (end < 0) end = bytes.size();
  return decodeHelpText(bytes.mid(start, qMin(end - start, kMaxText))).trimmed();
}

QString asTopic(const QString& s) { return s.isEmpty() ? s : topicPath(s); }

}  // namespace

void HelpFileInfo::complete(const HelpFileInfo& other) {
  for (auto [mine, theirs] : {std::pair{&title, &other.title}, std::pair{&defaultTopic, &other.defaultTopic},
                              std::pair{&contentsFile, &other.contentsFile}, std::pair{&indexFile, &other.indexFile}})
    if (mine->isEmpty()) *mine = *theirs;
}

bool HelpFileInfo::isComplete() const {
  return !title.isEmpty() && !defaultTopic.isEmpty() && !contentsFile.isEmpty() && !indexFile.isEmpty();
}

// Codes: 0 contents file, 1 index file, 2 default topic, 3 title.
HelpFileInfo parseSystemRecord(const QByteArray& b) {
  HelpFileInfo info;
  for (qsizetype at = 4; at + 4 <= b.size();) {
    const int code = int(le(b, at, 2));
    const qsizetype len = qsizetype(le(b, at + 2, 2));
    if (len > b.size() - at - 4) break;
    QString* field = code == 0   ? &info.contentsFile
                     : code == 1 ? &info.indexFile
                     : code == 2 ? &info.defaultTopic
                     : code == 3 ? &info.title
                                 : nullptr;
    if (field && field->isEmpty()) *field = cString(b.mid(at + 4, len));
    at += 4 + len;
  }
  info.contentsFile = asTopic(info.contentsFile);
  info.indexFile = asTopic(info.indexFile);
  info.defaultTopic = asTopic(info.defaultTopic);
  return info;
}

HelpFileInfo parseWindowsRecord(const QByteArray& win, const QByteArray& strings) {
  HelpFileInfo info;
  if (win.size() < 8) return info;
  const quint64 entrySize = le(win, 4, 4);
  if (le(win, 0, 4) == 0 || entrySize < 0x6C || entrySize > quint64(win.size() - 8)) return info;
  const auto string = [&](qsizetype field) { return cString(strings, le(win, 8 + field, 4)); };
  info.title = string(0x14);
  info.contentsFile = asTopic(string(0x60));
  info.indexFile = asTopic(string(0x64));
  info.defaultTopic = asTopic(string(0x68));
  return info;
}

// Header fields: its length at 8, the chunk size at 0x10, the chunk count at
// 0x2C. A listing chunk ("PMGL") keeps the length of its free space at 4 and
// its entries from 0x14: name length, name, section, offset and length, each
// number in the format's 7-bit big-endian encoding.
std::optional<QList<QByteArray>> directoryNames(const QByteArray& dir) {
  if (dir.size() < 0x54 || !dir.startsWith("ITSP")) return std::nullopt;
  const quint64 headerLen = le(dir, 8, 4), chunkSize = le(dir, 0x10, 4), chunks = le(dir, 0x2C, 4);
  const quint64 size = quint64(dir.size());
  if (headerLen < 0x54 || headerLen > size || chunkSize < 0x14 || chunkSize > size ||
      chunks > (size - headerLen) / chunkSize)
    return std::nullopt;
  QList<QByteArray> names;
  for (quint64 c = 0; c < chunks; ++c) {
    const qsizetype begin = qsizetype(headerLen + c * chunkSize);
    if (dir.mid(begin, 4) != "PMGL") continue;  // an index chunk: no names of its own
    const quint64 freeSpace = le(dir, begin + 4, 4);
    if (freeSpace > chunkSize - 0x14) continue;
    const qsizetype end = begin + qsizetype(chunkSize - freeSpace);
    qsizetype at = begin + 0x14;
    bool ok = true;
    const auto number = [&] {
      quint64 v = 0;
      for (int digits = 0;; ++digits) {
        if (at >= end || digits == 9) {
          ok = false;
          return quint64(0);
        }
        const quint8 b = quint8(dir.at(at++));
        v = (v << 7) | (b & 0x7F);
        if (b < 0x80) return v;
      }
    };
    while (ok && at < end) {
      const quint64 len = number();
      if (!ok || len > quint64(end - at)) break;
      const QByteArray raw = dir.mid(at, qsizetype(len));
      at += qsizetype(len);
      for (int field = 0; field < 3 && ok; ++field) number();
      if (!ok) break;
      const qsizetype nul = raw.indexOf('\0');
      const QByteArray name = nul < 0 ? raw : raw.left(nul);
      if (!name.isEmpty() && name.size() <= kMaxObjectName) names.append(name);
    }
  }
  return names;
}

QString decodeHelpText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  if (utf8.hasError()) return QString::fromLatin1(bytes);
  return text;
}

QString topicPath(QString local) {
  local = local.trimmed();
  if (const qsizetype sep = local.indexOf(QLatin1String("::")); sep >= 0) local = local.mid(sep + 2);
  local.replace(u'\\', u'/');
  qsizetype dots = 0;  // removed at once: one by one would be quadratic
  while (QStringView(local).sliced(dots).startsWith(u"./")) dots += 2;
  local.remove(0, dots);
  if (!local.startsWith(u'/')) local.prepend(u'/');
  return local;
}

}  // namespace tivaro::shell
