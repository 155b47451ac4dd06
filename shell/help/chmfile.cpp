// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help/chmfile.h"

#include <chm_lib.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
#include <utility>

#include "shell/help/pagetext.h"

namespace tivaro::shell {
namespace {

constexpr std::uint64_t kMaxObjectSize = std::uint64_t{ChmFile::kMaxObjectBytes};
constexpr std::uint64_t kMaxTotalSize = std::uint64_t{ChmFile::kMaxTotalBytes};
static_assert(ChmFile::kMaxObjectBytes <= kMaxPageBytes, "a page the reader accepts can be shown");

// Exit codes of the reader.
enum : int { kReadOk = 0, kReadDamaged = 2, kReadPipe = 3, kReadTooLarge = 4 };

// The objects the viewer shows or reads: pages, pictures, style sheets, the
// lists and the # records; not the format's own storage ("::DataSpace/...")
// nor a full-text index ("/$FIftiMain"), and no folders.
bool wanted(const QByteArray& name) { return name.startsWith('/') && !name.startsWith("/$") && !name.endsWith('/'); }

// A little-endian number of `bytes` bytes at `at`; callers check the bounds.
quint64 le(const QByteArray& b, qsizetype at, int bytes) {
  quint64 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b.at(at + i));
  return v;
}

// The ITSF header: signature, version, and where the header sections, the
// directory and the content lie. All of it has to lie inside the file.
bool headerWithinFile(QFile& file, qint64 size, qint64& dataOffset, std::pair<qint64, qint64>& directory) {
  const QByteArray h = file.read(0x60);
  if (h.size() < 0x58 || !h.startsWith("ITSF")) return false;
  const quint64 version = le(h, 4, 4);
  const quint64 sec0 = le(h, 0x38, 8), sec0Len = le(h, 0x40, 8);
  const quint64 dir = le(h, 0x48, 8), dirLen = le(h, 0x50, 8);
  directory = {qint64(dir), qint64(dirLen)};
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

// Leaves the reader only what it needs: the file it opens by its absolute
// path and `out`, which becomes fd 3. No core file, no handlers of the
// program's (a crash is a plain death the parent sees), no writing to files,
// and the root folder as its working folder.
void confineReader(int out) {
  for (int sig = 1; sig < NSIG; ++sig) std::signal(sig, SIG_DFL);  // those that cannot be reset stay as they are
  sigset_t all;
  sigemptyset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::setrlimit(RLIMIT_FSIZE, &none);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  if (::chdir("/") != 0) ::_exit(kReadPipe);
  const int high = ::fcntl(out, F_DUPFD, 10);
  const int null = ::open("/dev/null", O_RDONLY);
  if (high < 0 || null < 0) ::_exit(kReadPipe);
  for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);  // read-only: nothing the reader writes goes anywhere
  if (::dup2(high, 3) != 3) ::_exit(kReadPipe);
  if (::close_range(4, ~0U, 0) != 0)
    for (long fd = 4, last = std::min(::sysconf(_SC_OPEN_MAX), 65536L); fd < last; ++fd) ::close(int(fd));
}

// Writes every wanted object as: path length (4 bytes), path, data length
// (8 bytes), data. The names come from the directory; chmlib finds each.
int readAllObjects(const char* path, const QList<QByteArray>& names, std::uint64_t sectionLimit, int out) {
  chmFile* h = chm_open(path);
  if (!h) return kReadDamaged;
  auto* units = static_cast<chmUnitInfo*>(std::calloc(std::size_t(names.size()) + 1, sizeof(chmUnitInfo)));
  if (!units) return kReadDamaged;
  std::uint64_t total = 0;
  for (qsizetype i = 0; i < names.size(); ++i) {
    chmUnitInfo& ui = units[i];
    if (chm_resolve_object(h, names[i].constData(), &ui) != CHM_RESOLVE_SUCCESS) return kReadDamaged;
    // The uncompressed objects are plain byte ranges of the file: a cut-off
    // file loses some of them.
    if (ui.space == CHM_UNCOMPRESSED && (ui.start > sectionLimit || ui.length > sectionLimit - ui.start))
      return kReadDamaged;
    if (ui.length > kMaxObjectSize || ui.length > kMaxTotalSize - total) return kReadTooLarge;
    total += ui.length;
  }
  static unsigned char buffer[64 * 1024];
  for (qsizetype i = 0; i < names.size(); ++i) {
    chmUnitInfo& ui = units[i];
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

}  // namespace

ChmFile::Reader::~Reader() {
  if (fd_ >= 0) ::close(fd_);
  if (pid_ > 0) {  // never finished: the child goes
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

namespace {

// Starts the reader in a child; false with `status` set when there is none.
// Forks on the calling thread, the one that runs the program: the child
// starts from a state that thread left consistent.
bool startChild(const QString& path, const QList<QByteArray>& names, std::uint64_t sectionLimit, int& pid, int& fd,
                ChmFile::Status& status) {
  const QByteArray name = QFile::encodeName(path);
  status = ChmFile::Status::Damaged;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    confineReader(fds[1]);
    ::alarm(ChmFile::kReaderSeconds);
    ::_exit(readAllObjects(name.constData(), names, sectionLimit, 3));
  }
  ::close(fds[1]);
  fd = fds[0];
  return true;
}

// Collects what the reader wrote, at most `most` bytes; empty with `status`
// set when the file made it fail, crash or take too long, or holds too much.
std::optional<QByteArray> collectChild(int& pid, int& fd, qint64 most, ChmFile::Status& status) {
  status = ChmFile::Status::Damaged;
  QByteArray data;
  bool tooLarge = false;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (data.size() + n > most) {
      tooLarge = true;
      ::kill(pid, SIGKILL);
      break;
    }
    data.append(chunk, n);
  }
  ::close(fd);
  fd = -1;
  int exit = 0;
  while (::waitpid(pid, &exit, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
  if (tooLarge || !WIFEXITED(exit) || WEXITSTATUS(exit) != kReadOk) {
    if (!tooLarge && WIFEXITED(exit) && WEXITSTATUS(exit) == kReadTooLarge) status = ChmFile::Status::TooLarge;
    if (!tooLarge && WIFSIGNALED(exit) && WTERMSIG(exit) == SIGALRM) status = ChmFile::Status::TimedOut;
    return std::nullopt;
  }
  status = ChmFile::Status::Ok;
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

std::unique_ptr<ChmFile::Reader> ChmFile::startReading(const QString& given, Status& status) {
  const QFileInfo info(given);
  const QString path = info.absoluteFilePath();  // the reader works from the root folder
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
  if (size > kMaxFileBytes) {
    status = Status::TooLarge;
    return nullptr;
  }
  qint64 dataOffset = 0;
  std::pair<qint64, qint64> dir{0, 0};
  status = Status::Damaged;
  if (!headerWithinFile(file, size, dataOffset, dir) || !file.seek(dir.first)) return nullptr;
  const auto names = directoryNames(file.read(dir.second));
  file.close();
  if (!names) return nullptr;
  QList<QByteArray> kept;
  for (const QByteArray& n : *names)
    if (wanted(n)) kept.append(n);

  std::unique_ptr<Reader> reader(new Reader);
  // The objects within their limits, and their names and lengths; more can
  // only come from a reader gone wrong.
  reader->most_ = kMaxTotalBytes + kept.size() * (12 + kMaxObjectName);
  if (!startChild(path, kept, std::uint64_t(size - dataOffset), reader->pid_, reader->fd_, status)) return nullptr;
  status = Status::Ok;
  return reader;
}

std::unique_ptr<ChmFile> ChmFile::finishReading(Reader& reader, Status& status) {
  const auto data = collectChild(reader.pid_, reader.fd_, reader.most_, status);
  if (!data) return nullptr;
  status = Status::Damaged;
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

std::unique_ptr<ChmFile> ChmFile::open(const QString& path, Status& status) {
  const auto reader = startReading(path, status);
  return reader ? finishReading(*reader, status) : nullptr;
}

ChmFile::Object ChmFile::read(const QString& path) const {
  const auto it = objects_.constFind(path.toLower());
  if (it == objects_.constEnd()) return {};
  return {Object::Result::Ok, *it};
}

}  // namespace tivaro::shell
