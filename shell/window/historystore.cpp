// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/historystore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tivaro::shell {
namespace {

QString xdgFolder(const char* variable, const char* fallback) {
  // Relative values are to be ignored.
  const QString set = qEnvironmentVariable(variable);
  const QString base = QDir::isAbsolutePath(set) ? set : QDir::homePath() + QLatin1String(fallback);
  return QDir::cleanPath(base + QStringLiteral("/tivaro"));
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The lock two windows take around reading and writing the file; the kernel
// drops it with the process, however that ends.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/history.lock"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error_ = errnoText();
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error_ = errnoText();
      break;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Empty when the lock is held.
  const QString& error() const { return error_; }

 private:
  int fd_ = -1;
  QString error_;
};

// Writes `bytes` as a new file renamed over `path`. Unbuffered: Qt 6.4's
// commit() renames even when the flush of a buffered write failed (a full
// disk), which would put an empty file in the old one's place.
QString saveAtomically(const QString& path, const std::string& bytes) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.commit())
    return out.errorString().isEmpty() ? QStringLiteral("Schreibfehler") : out.errorString();
  return {};
}

QString localTime(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

void messageBox(QWidget* parent, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Warnung"), text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace

QString historyDataFolder() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }
QString historyConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

HistoryStore::HistoryStore(frmMain& logic, QWidget* window)
    : logic_(logic), window_(window), folder_(historyDataFolder()) {
  warn = [this](const QString& text) { messageBox(window_, text); };
  ask = [this](const QString& text) {
    return QMessageBox::question(window_, QStringLiteral("Verlauf behalten"), text) == QMessageBox::Yes;
  };
  keep_ = QSettings(configPath(), QSettings::IniFormat).value(QStringLiteral("history/keep"), true).toBool();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &HistoryStore::write);
  auto before = std::move(logic_.onRecord);
  logic_.onRecord = [this, before = std::move(before)] {
    if (before) before();
    changed();
  };
}

HistoryStore::~HistoryStore() {
  // Closed before the kept lines came in: nothing reads the file after this
  // write, and the merge keeps every line in it.
  loaded_ = true;
  flush();
}

QString HistoryStore::configPath() const { return historyConfigFolder() + QStringLiteral("/tivaro.conf"); }

void HistoryStore::start() {
  if (!keep_) {
    loaded_ = true;
    emit keptLoaded();
    return;
  }
  // Read once the window is on the screen, so the file never delays its first
  // picture: after the expose that paints it, or at the latest after half a second.
  QWindow* handle = window_->windowHandle();
  if (handle && !handle->isExposed())
    handle->installEventFilter(this);
  else
    QTimer::singleShot(0, this, &HistoryStore::readKept);
  QTimer::singleShot(500, this, &HistoryStore::readKept);
}

bool HistoryStore::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) {
    watched->removeEventFilter(this);
    QTimer::singleShot(0, this, &HistoryStore::readKept);
  }
  return QObject::eventFilter(watched, event);
}

void HistoryStore::readKept() {
  if (read_) return;
  read_ = true;
  loaded(readFile(filePath()));
}

HistoryStore::Read HistoryStore::readFile(const QString& path) {
  QFile f(path);
  if (!f.exists()) return {};
  if (f.size() > qint64(kMaxHistoryFileBytes)) return {{}, QStringLiteral("zu groß")};
  if (!f.open(QIODevice::ReadOnly)) return {{}, f.errorString()};
  const QByteArray bytes = f.read(qint64(kMaxHistoryFileBytes) + 1);
  DecodedHistory d = decodeHistory(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return {std::move(d.lines), QString::fromStdString(d.problem)};
}

void HistoryStore::loaded(Read read) {
  if (!read.problem.isEmpty()) {
    // Again under the lock: another window may have put a good file there since.
    const FolderLock lock(folder_);
    read = readFile(filePath());
    if (!read.problem.isEmpty()) moveAside(read.problem);
  }
  if (!read.lines.empty()) {
    const bool own = pending_;
    merge_.loaded(read.lines);
    logic_.historyKept(std::move(read.lines));
    // The file holds what was just read: only lines made before it came need writing.
    if (!own) {
      pending_ = false;
      written_ = signature();
    }
  }
  loaded_ = true;
  emit keptLoaded();
  if (pending_) schedule();
}

bool HistoryStore::moveAside(const QString& problem) {
  // A new name that nothing has: the damaged file is kept for whoever wants to look.
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QByteArray from = QFile::encodeName(filePath());
  for (int n = 1; n < 100; ++n) {
    const QString aside =
        filePath() + QStringLiteral(".damaged-") + stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
    const QByteArray to = QFile::encodeName(aside);
    // link() never replaces a file, as rename() would.
    if (::link(from.constData(), to.constData()) == 0) {
      ::unlink(from.constData());
      warn(QStringLiteral("Der gespeicherte Verlauf %1 ist nicht lesbar (%2). Er wurde nach %3 verschoben; "
                          "der Verlauf beginnt leer.")
               .arg(QDir::toNativeSeparators(filePath()), problem, QDir::toNativeSeparators(aside)));
      return true;
    }
    if (errno != EEXIST) break;
  }
  cannotKeep(QStringLiteral("%1 ist nicht lesbar (%2) und lässt sich nicht verschieben: %3")
                 .arg(QDir::toNativeSeparators(filePath()), problem, errnoText()));
  return false;
}

void HistoryStore::cannotKeep(const QString& why) {
  // Once a session: the calculator goes on, it only keeps nothing.
  if (warnedWrite_) return;
  warnedWrite_ = true;
  warn(QStringLiteral("Der Verlauf kann nicht gespeichert werden: %1. Tivaro rechnet weiter, behält den Verlauf "
                      "aber nicht.")
           .arg(why));
}

HistoryStore::Signature HistoryStore::signature() const {
  const auto& lines = logic_.history().lines();
  return {lines.size(), lines.empty() ? 0 : lines.front().id, lines.empty() ? 0 : lines.back().id};
}

void HistoryStore::changed() {
  if (signature() == written_ || !keep_) return;
  if (!pending_) pendingSince_.start();
  pending_ = true;
  if (loaded_) schedule();
}

void HistoryStore::schedule() {
  // In a pause of the keys, so that a write (a big file, a slow disk) does not
  // hold up the next key; while they keep coming, still within a second.
  constexpr qint64 kPauseMs = 200, kLatestMs = 800;
  timer_.start(int(std::clamp(kLatestMs - pendingSince_.elapsed(), qint64(0), kPauseMs)));
}

void HistoryStore::flush() {
  if (!pending_ || !loaded_) return;
  timer_.stop();
  write();
}

void HistoryStore::write() {
  if (!keep_ || !loaded_) return;
  pending_ = false;
  const auto& lines = logic_.history().lines();
  written_ = signature();
  if (!QDir().mkpath(folder_)) {
    cannotKeep(QStringLiteral("der Ordner %1 lässt sich nicht anlegen").arg(QDir::toNativeSeparators(folder_)));
    return;
  }
  const FolderLock lock(folder_);
  if (!lock.error().isEmpty()) {
    cannotKeep(QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(folder_), lock.error()));
    return;
  }
  const Read onDisk = readFile(filePath());
  if (!onDisk.problem.isEmpty()) {
    // Never written over: what cannot be moved aside stays as it is.
    if (!moveAside(onDisk.problem)) return;
    merge_.forget();
  }
  const HistoryMerge before = merge_;
  const auto merged = merge_.merge(onDisk.lines, lines);
  const std::string bytes = encodeHistory(std::deque<HistoryLine>(merged.begin(), merged.end()));
  if (const QString error = saveAtomically(filePath(), bytes); !error.isEmpty()) {
    cannotKeep(QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(filePath()), error));
    merge_ = before;  // the file is as it was
    return;
  }
  emit written();
}

void HistoryStore::setKeeping(bool on) {
  if (on == keep_) return;
  keep_ = on;
  QSettings config(configPath(), QSettings::IniFormat);
  config.setValue(QStringLiteral("history/keep"), on);
  config.sync();
  if (keepAction_) keepAction_->setChecked(on);
  if (on) {
    written_ = {};
    changed();
    return;
  }
  timer_.stop();
  pending_ = false;
  const FolderLock lock(folder_);
  QFile::remove(filePath());
  merge_.forget();
}

void HistoryStore::addMenuItems(QMenu* view) {
  keepAction_ = view->addAction(QStringLiteral("Verlauf &behalten"));
  keepAction_->setObjectName(QStringLiteral("mnuviewkeephistory"));
  keepAction_->setCheckable(true);
  keepAction_->setChecked(keep_);
  connect(keepAction_, &QAction::triggered, this, [this](bool on) {
    if (!on && !ask(QStringLiteral("Der gespeicherte Verlauf wird gelöscht, und Tivaro behält keinen Verlauf mehr. "
                                   "Fortfahren?"))) {
      keepAction_->setChecked(true);
      return;
    }
    setKeeping(on);
  });
  QAction* exporting = view->addAction(QStringLiteral("Verlauf &exportieren …"));
  exporting->setObjectName(QStringLiteral("mnuviewexport"));
  connect(exporting, &QAction::triggered, this, [this] { exportHistory(window_, logic_.history()); });
}

QString writeHistoryCsv(const QString& path, const std::deque<HistoryLine>& lines) {
  const std::string csv = historyCsv(lines, [](std::int64_t ms) { return localTime(ms).toStdString(); });
  return saveAtomically(path, csv);
}

void exportHistory(QWidget* parent, const History& history) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The dialog asks before it replaces a file.
  const QString path =
      QFileDialog::getSaveFileName(parent, QStringLiteral("Verlauf exportieren"),
                                   documents + QStringLiteral("/Verlauf.csv"), QStringLiteral("CSV-Dateien (*.csv)"));
  if (path.isEmpty()) return;
  if (const QString error = writeHistoryCsv(path, history.lines()); !error.isEmpty())
    messageBox(parent, QStringLiteral("Der Verlauf lässt sich nicht nach %1 exportieren: %2")
                           .arg(QDir::toNativeSeparators(path), error));
}

}  // namespace tivaro::shell
