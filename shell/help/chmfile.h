// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compiled help file (.chm), read with chmlib. chmlib trusts the file's
// tables: a damaged file can make it divide by zero or read out of bounds. So
// it runs in a short-lived, confined child process that hands every object
// the viewer needs over a pipe; a file that makes the child fail or crash is
// reported as damaged, and the calculator never runs chmlib on the file
// itself. All of a file is held in memory, so its size is bounded.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

#include "shell/help/records.h"

namespace tivaro::shell {

class ChmFile {
 public:
  enum class Status { Ok, Missing, Unreadable, Damaged, TooLarge, TimedOut };

  struct Object {
    enum class Result { Ok, NotFound };
    Result result = Result::NotFound;
    QByteArray data;
  };

  // What a help file may hold, uncompressed: a page as large as the viewer
  // shows, and all of it together about a hundred times what Tivaro's own
  // help holds. It is all kept in memory, so a file that expands beyond this
  // is refused rather than read. The file itself is compressed, and smaller.
  static constexpr qint64 kMaxObjectBytes = 4 << 20;
  static constexpr qint64 kMaxTotalBytes = 8 << 20;
  static constexpr qint64 kMaxFileBytes = 16 << 20;
  // A damaged compressed stream can keep chmlib going round for good; the
  // reader is stopped after this long.
  static constexpr unsigned kReaderSeconds = 10;

  // A file being read by its reader child.
  class Reader {
   public:
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();  // one never finished is stopped

   private:
    friend class ChmFile;
    Reader() = default;
    int pid_ = -1, fd_ = -1;
    qint64 most_ = 0;  // bytes the reader may hand over
  };

  // Null with `status` set when the file cannot be used. TooLarge: the file,
  // one of its objects or all of them together exceed the limits above;
  // TimedOut: the reader took longer than kReaderSeconds.
  //
  // startReading looks at the file's header and directory and starts the
  // reader; call it on the program's own thread, which forks. finishReading
  // waits for the reader, up to its time limit, and may run on any thread.
  static std::unique_ptr<Reader> startReading(const QString& path, Status& status);
  static std::unique_ptr<ChmFile> finishReading(Reader& reader, Status& status);
  // Both in turn.
  static std::unique_ptr<ChmFile> open(const QString& path, Status& status);

  // `path` is an absolute path inside the file ("/seite.html"); lookups
  // ignore letter case, as the format does.
  Object read(const QString& path) const;

  // From the file's #SYSTEM record, else its #WINDOWS entry; empty when absent.
  // Paths come back absolute ("/index.html").
  QString title() const { return info_.title; }
  QString defaultTopic() const { return info_.defaultTopic; }
  QString contentsFile() const { return info_.contentsFile; }
  QString indexFile() const { return info_.indexFile; }

  // The paths of all objects, in lower case.
  QStringList paths() const { return objects_.keys(); }

 private:
  ChmFile() = default;

  QHash<QString, QByteArray> objects_;  // by lower-case path: the format ignores case
  HelpFileInfo info_;
};

}  // namespace tivaro::shell
