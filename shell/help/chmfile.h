#pragma once
// A compiled help file (.chm), read with chmlib. chmlib trusts the file's
// tables: a damaged file can make it divide by zero or read out of bounds. So
// it runs in a short-lived child process that hands every object of the file
// over a pipe; a file that makes the child fail or crash is reported as
// damaged, and the calculator never runs chmlib on the file itself.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

namespace tivaro::shell {

class ChmFile {
 public:
  enum class Status { Ok, Missing, Unreadable, Damaged };

  struct Object {
    enum class Result { Ok, NotFound };
    Result result = Result::NotFound;
    QByteArray data;
  };

  // Null with `status` set when the file cannot be used.
  static std::unique_ptr<ChmFile> open(const QString& path, Status& status);

  // `path` is an absolute path inside the file ("/seite.html"); lookups
  // ignore letter case, as the format does.
  Object read(const QString& path) const;

  // From the file's #SYSTEM record, else its #WINDOWS entry; empty when absent.
  // Paths come back absolute ("/index.html").
  QString title() const { return title_; }
  QString defaultTopic() const { return defaultTopic_; }
  QString contentsFile() const { return contentsFile_; }

 private:
  ChmFile() = default;
  void readSystem();
  void readWindows();

  QHash<QString, QByteArray> objects_;  // by lower-case path: the format ignores case
  QString title_, defaultTopic_, contentsFile_;
};

// Text stored in a help file: UTF-8 where it is valid, else Latin-1 (the
// files of older compilers are in an 8-bit code page).
QString decodeHelpText(const QByteArray& bytes);

// "seite.html", "./seite.html", "Datei.chm::/seite.html" -> "/seite.html".
QString topicPath(QString local);

}  // namespace tivaro::shell
