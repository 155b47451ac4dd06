// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/chmfile.h"

#include <chm_lib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace tivaro::shell {
namespace {

// No page, picture or record of a help file comes near these; larger lengths
// can only come from a damaged directory.
constexpr std::uint64_t kMaxObjectSize = 64u << 20;
constexpr qint64 kMaxTotalSize = 256 << 20;
// A damaged compressed stream must not hold the calculator for long.
constexpr unsigned kReaderSeconds = 10;

// Exit codes of the reader.
enum : int { kReadOk = 0, kReadDamaged = 2, kReadPipe = 3 };

// A little-endian number of `bytes` bytes at `at`; callers check the bounds.
quint64 le(const QByteArray& b, qsizetype at, int bytes) {
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b.at(at + i));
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

// ---- the reader: runs in the child, plain C and system calls only ----------

bool writeAll(int fd, const void* data, std::size_t len) {
  const char* p = static_cast<const char*>(data);
  while (len > 0) {
    const ssize_t n = ::write(fd, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    len -= std::size_t(n);
  }
  return true;
}

struct Listing {
  chmUnitInfo* units = nullptr;
  std::size_t count = 0, capacity = 0;
  std::uint64_t sectionLimit = 0;  // bytes of the file after the content offset
  bool ok = true;
};

int listUnit(chmFile*, chmUnitInfo* ui, void* context) {
  auto* l = static_cast<Listing*>(context);
  // The uncompressed objects, the compressed content stream among them, are
  // plain byte ranges of the file: a cut-off file loses some of them.
  if (ui->length > kMaxObjectSize ||
      (ui->space == CHM_UNCOMPRESSED && (ui->start > l->sectionLimit || ui->length > l->sectionLimit - ui->start))) {
    l->ok = false;
    return CHM_ENUMERATOR_FAILURE;
  }
  const std::size_t len = std::strlen(ui->path);
  if (len == 0 || ui->path[len - 1] == '/') return CHM_ENUMERATOR_CONTINUE;  // a folder
  if (l->count == l->capacity) {
    const std::size_t capacity = l->capacity ? l->capacity * 2 : 64;
    auto* grown = static_cast<chmUnitInfo*>(std::realloc(l->units, capacity * sizeof(chmUnitInfo)));
    if (!grown) {
      l->ok = false;
      return CHM_ENUMERATOR_FAILURE;
    }
    l->units = grown;
    l->capacity = capacity;
  }
  l->units[l->count++] = *ui;
  return CHM_ENUMERATOR_CONTINUE;
}

// Writes every object as: path length (4 bytes), path, data length (8 bytes), data.
int readAllObjects(const char* path, std::uint64_t sectionLimit, int out) {
  chmFile* h = chm_open(path);
  if (!h) return kReadDamaged;
  Listing listing;
  listing.sectionLimit = sectionLimit;
  chm_enumerate(h, CHM_ENUMERATE_ALL, listUnit, &listing);
  if (!listing.ok) return kReadDamaged;
  static unsigned char buffer[64 * 1024];
  for (std::size_t i = 0; i < listing.count; ++i) {
    chmUnitInfo& ui = listing.units[i];
    const std::uint32_t nameLen = std::uint32_t(std::strlen(ui.path));
    unsigned char head[8];
    for (int b = 0; b < 4; ++b) head[b] = (nameLen >> (8 * b)) & 0xFF;
    if (!writeAll(out, head, 4) || !writeAll(out, ui.path, nameLen)) return kReadPipe;
    for (int b = 0; b < 8; ++b) head[b] = (ui.length >> (8 * b)) & 0xFF;
    if (!writeAll(out, head, 8)) return kReadPipe;
    for (std::uint64_t at = 0; at < ui.length;) {
      const LONGINT64 want = LONGINT64(std::min<std::uint64_t>(sizeof buffer, ui.length - at));
      const LONGINT64 got = chm_retrieve_object(h, &ui, buffer, at, want);
      if (got != want) return kReadDamaged;
      if (!writeAll(out, buffer, std::size_t(got))) return kReadPipe;
      at += std::uint64_t(got);
    }
  }
  chm_close(h);
  return kReadOk;
}

// Runs the reader in a child and collects what it wrote; empty when the file
// made it fail, crash or take too long.
std::optional<QByteArray> readInChild(const QString& path, std::uint64_t sectionLimit) {
  const QByteArray name = QFile::encodeName(path);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::signal(SIGALRM, SIG_DFL);
    ::alarm(kReaderSeconds);
    ::_exit(readAllObjects(name.constData(), sectionLimit, fds[1]));
  }
  ::close(fds[1]);
  QByteArray data;
  bool tooLarge = false;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (data.size() + n > kMaxTotalSize) {
      tooLarge = true;
      ::kill(pid, SIGKILL);
      break;
    }
    data.append(chunk, n);
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooLarge || !WIFEXITED(status) || WEXITSTATUS(status) != kReadOk) return std::nullopt;
  return data;
}

std::optional<QHash<QString, QByteArray>> parseObjects(const QByteArray& data) {
  QHash<QString, QByteArray> objects;
  for (qsizetype at = 0; at < data.size();) {
    if (data.size() - at < 4) return std::nullopt;
    const qsizetype nameLen = qsizetype(le(data, at, 4));
    at += 4;
    if (nameLen > CHM_MAX_PATHLEN || data.size() - at < nameLen + 8) return std::nullopt;
    const QString name = QString::fromUtf8(data.constData() + at, nameLen).toLower();
    at += nameLen;
    const quint64 len = le(data, at, 8);
    at += 8;
    if (len > quint64(data.size() - at)) return std::nullopt;
    objects.insert(name, data.mid(at, qsizetype(len)));
    at += qsizetype(len);
  }
  return objects;
}

}  // namespace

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
  const bool header = headerWithinFile(file, size, dataOffset);
  file.close();
  status = Status::Damaged;
  if (!header) return nullptr;

  const auto data = readInChild(path, std::uint64_t(size - dataOffset));
  if (!data) return nullptr;
  auto objects = parseObjects(*data);
  if (!objects) return nullptr;

  std::unique_ptr<ChmFile> chm(new ChmFile);
  chm->objects_ = std::move(*objects);
  chm->info_ = parseSystemRecord(chm->read(QStringLiteral("/#SYSTEM")).data);
  if (!chm->info_.isComplete())
    chm->info_.complete(
        parseWindowsRecord(chm->read(QStringLiteral("/#WINDOWS")).data, chm->read(QStringLiteral("/#STRINGS")).data));
  status = Status::Ok;
  return chm;
}

ChmFile::Object ChmFile::read(const QString& path) const {
  const auto it = objects_.constFind(path.toLower());
  if (it == objects_.constEnd()) return {};
  return {Object::Result::Ok, *it};
}

}  // namespace tivaro::shell
