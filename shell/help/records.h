// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of a compiled help file that name its parts: #SYSTEM, and the
// window types of #WINDOWS with their texts in #STRINGS. Both are read in one
// bounded pass over their bytes; nothing in them is trusted.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tivaro::shell {

struct HelpFileInfo {
  // Paths come back absolute ("/index.html"); empty when absent.
  QString title, defaultTopic, contentsFile, indexFile;
  // Fills what is still empty from `other`.
  void complete(const HelpFileInfo& other);
  bool isComplete() const;
};

// #SYSTEM: a version word, then records of code, length and data.
HelpFileInfo parseSystemRecord(const QByteArray& system);

// #WINDOWS: entry count and size, then the window types; their texts are
// offsets into #STRINGS. The first window type counts.
HelpFileInfo parseWindowsRecord(const QByteArray& windows, const QByteArray& strings);

// The names of every object in a help file's directory (the ITSP header and
// its chunks), read from every listing chunk in turn rather than by following
// the chunks' links, which help compilers do not always set right. Empty when
// the header does not describe a directory that fits in `directory`. Names
// stop at a NUL and are at most kMaxObjectName bytes; longer ones are skipped.
constexpr qsizetype kMaxObjectName = 512;
std::optional<QList<QByteArray>> directoryNames(const QByteArray& directory);

// Text stored in a help file: UTF-8 where it is valid, else Latin-1 (the
// files of older compilers are in an 8-bit code page).
QString decodeHelpText(const QByteArray& bytes);

// "seite.html", "./seite.html", "Datei.chm::/seite.html" -> "/seite.html".
QString topicPath(QString local);

}  // namespace tivaro::shell
