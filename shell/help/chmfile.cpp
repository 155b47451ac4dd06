#include "shell/help/chmfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <chm_lib.h>

#include <cstring>

namespace tivaro::shell {
namespace {

// No page, picture or record of a help file comes near this; a larger length
// can only come from a damaged directory.
constexpr qint64 kMaxObjectSize = 64 * 1024 * 1024;

quint64 le(const QByteArray& b, qsizetype at, int bytes) {
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
  return v;
}

// The ITSF header: signature, version, and where the header sections, the
// directory and the content lie. All of it has to lie inside the file.
bool headerWithinFile(QFile& file, qint64 size, qint64& dataOffset) {
  const QByteArray h = file.read(0x60);
  if (h.size() < 0x58 || !h.startsWith("ITSF")) return false;
  const quint64 version = le(h, 4, 4);
  const quint64 sec0 = le(h, 0x38, 8), sec0Len = le(h, 0x40, 8);
  const quint64 dir = le(h, 0x48, 8), dirLen = le(h, 0x50, 8);
  const auto fits = [size](quint64 at, quint64 len) { return at <= quint64(size) && len <= quint64(size) - at; };
  if (!fits(sec0, sec0Len) || !fits(dir, dirLen)) return false;
  quint64 data = dir + dirLen;  // version 2 keeps the content right after the directory
  if (version >= 3) {
    if (h.size() < 0x60) return false;
    data = le(h, 0x58, 8);
  }
  if (data > quint64(size)) return false;
  dataOffset = qint64(data);
  return true;
}

QString cString(const QByteArray& bytes, qsizetype from = 0) {
  if (from < 0 || from >= bytes.size()) return {};
  qsizetype end = bytes.indexOf('\0', from);
  if (end < 0) end = bytes.size();
  return decodeHelpText(bytes.mid(from, end - from)).trimmed();
}

}  // namespace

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
  while (local.startsWith(QLatin1String("./"))) local.remove(0, 2);
  if (!local.startsWith(u'/')) local.prepend(u'/');
  return local;
}

std::unique_ptr<ChmFile> ChmFile::open(const QString& path, Status& status) {
  const QFileInfo info(path);
  if (!info.exists()) {
    status = Status::Missing;
    return nullptr;
  }
  QFile file(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    status = Status::Unreadable;
    return nullptr;
  }
  const qint64 size = file.size();
  qint64 dataOffset = 0;
  if (!headerWithinFile(file, size, dataOffset)) {
    status = Status::Damaged;
    return nullptr;
  }
  file.close();

  chmFile* handle = chm_open(QFile::encodeName(path).constData());
  if (!handle) {
    status = Status::Damaged;
    return nullptr;
  }
  std::unique_ptr<ChmFile> chm(new ChmFile(handle, size));
  if (!chm->objectsWithinFile(dataOffset)) {
    status = Status::Damaged;
    return nullptr;
  }
  chm->readSystem();
  if (chm->title_.isEmpty() || chm->defaultTopic_.isEmpty() || chm->contentsFile_.isEmpty()) chm->readWindows();
  status = Status::Ok;
  return chm;
}

ChmFile::~ChmFile() { chm_close(handle_); }

// The uncompressed objects, the compressed content stream among them, are
// plain byte ranges of the file: a cut-off file loses some of them.
bool ChmFile::objectsWithinFile(qint64 dataOffset) const {
  struct Check {
    quint64 limit;
    bool ok = true;
  } check{quint64(size_ - dataOffset)};
  chm_enumerate(
      handle_, CHM_ENUMERATE_ALL,
      [](chmFile*, chmUnitInfo* ui, void* context) -> int {
        auto* c = static_cast<Check*>(context);
        if (ui->space == CHM_UNCOMPRESSED && (ui->start > c->limit || ui->length > c->limit - ui->start)) {
          c->ok = false;
          return CHM_ENUMERATOR_SUCCESS;  // stop
        }
        return CHM_ENUMERATOR_CONTINUE;
      },
      &check);
  return check.ok;
}

ChmFile::Object ChmFile::read(const QString& path) const {
  Object out;
  const QByteArray name = path.toUtf8();
  if (name.isEmpty() || name.size() > CHM_MAX_PATHLEN) return out;
  chmUnitInfo ui{};
  if (chm_resolve_object(handle_, name.constData(), &ui) != CHM_RESOLVE_SUCCESS) return out;
  if (ui.length > quint64(kMaxObjectSize)) {
    out.result = Object::Result::Damaged;
    return out;
  }
  out.data.resize(qsizetype(ui.length));
  if (ui.length > 0) {
    const LONGINT64 got = chm_retrieve_object(handle_, &ui, reinterpret_cast<unsigned char*>(out.data.data()), 0,
                                              LONGINT64(ui.length));
    if (got != LONGINT64(ui.length)) {
      out.data.clear();
      out.result = Object::Result::Damaged;
      return out;
    }
  }
  out.result = Object::Result::Ok;
  return out;
}

// #SYSTEM: a version word, then records of code, length and data; 0 names the
// contents file, 2 the default topic, 3 the title.
void ChmFile::readSystem() {
  const Object sys = read(QStringLiteral("/#SYSTEM"));
  if (sys.result != Object::Result::Ok) return;
  const QByteArray& b = sys.data;
  for (qsizetype at = 4; at + 4 <= b.size();) {
    const int code = int(le(b, at, 2));
    const qsizetype len = qsizetype(le(b, at + 2, 2));
    if (at + 4 + len > b.size()) break;
    const QByteArray data = b.mid(at + 4, len);
    if (code == 0 && contentsFile_.isEmpty()) contentsFile_ = cString(data);
    else if (code == 2 && defaultTopic_.isEmpty()) defaultTopic_ = cString(data);
    else if (code == 3 && title_.isEmpty()) title_ = cString(data);
    at += 4 + len;
  }
  if (!contentsFile_.isEmpty()) contentsFile_ = topicPath(contentsFile_);
  if (!defaultTopic_.isEmpty()) defaultTopic_ = topicPath(defaultTopic_);
}

// #WINDOWS: entry count and size, then the window types; their title, contents
// file and default file are offsets into #STRINGS.
void ChmFile::readWindows() {
  const Object win = read(QStringLiteral("/#WINDOWS"));
  const Object strings = read(QStringLiteral("/#STRINGS"));
  if (win.result != Object::Result::Ok || strings.result != Object::Result::Ok || win.data.size() < 8) return;
  const qsizetype entrySize = qsizetype(le(win.data, 4, 4));
  if (le(win.data, 0, 4) == 0 || entrySize < 0x6C || 8 + entrySize > win.data.size()) return;
  const auto string = [&](qsizetype field) { return cString(strings.data, qsizetype(le(win.data, 8 + field, 4))); };
  if (title_.isEmpty()) title_ = string(0x14);
  if (contentsFile_.isEmpty())
    if (const QString s = string(0x60); !s.isEmpty()) contentsFile_ = topicPath(s);
  if (defaultTopic_.isEmpty())
    if (const QString s = string(0x68); !s.isEmpty()) defaultTopic_ = topicPath(s);
}

}  // namespace tivaro::shell
