#pragma once
// A compiled help file (.chm) opened with chmlib, checked before use so that a
// truncated or foreign file is reported instead of being read past its end.
#include <QByteArray>
#include <QString>

#include <memory>

struct chmFile;

namespace tivaro::shell {

class ChmFile {
 public:
  enum class Status { Ok, Missing, Unreadable, Damaged };

  struct Object {
    enum class Result { Ok, NotFound, Damaged };
    Result result = Result::NotFound;
    QByteArray data;
  };

  // Null with `status` set when the file cannot be used.
  static std::unique_ptr<ChmFile> open(const QString& path, Status& status);
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  // `path` is an absolute path inside the file ("/seite.html"); lookups
  // ignore letter case, as the format does.
  Object read(const QString& path) const;

  // From the file's #SYSTEM record, else its #WINDOWS entry; empty when absent.
  // Paths come back absolute ("/index.html").
  QString title() const { return title_; }
  QString defaultTopic() const { return defaultTopic_; }
  QString contentsFile() const { return contentsFile_; }

 private:
  ChmFile(chmFile* handle, qint64 size) : handle_(handle), size_(size) {}
  bool objectsWithinFile(qint64 dataOffset) const;
  void readSystem();
  void readWindows();

  chmFile* handle_;
  qint64 size_;
  QString title_, defaultTopic_, contentsFile_;
};

// Text stored in a help file: UTF-8 where it is valid, else Latin-1 (the
// files of older compilers are in an 8-bit code page).
QString decodeHelpText(const QByteArray& bytes);

// "seite.html", "./seite.html", "Datei.chm::/seite.html" -> "/seite.html".
QString topicPath(QString local);

}  // namespace tivaro::shell
