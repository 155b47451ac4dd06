// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history kept across restarts: read once the window is painted, written
// in the next pause of the keys and within a second of every change, as a new
// file renamed over the old one, under a lock that two windows of the user
// share. A file that does not read is moved aside; a folder that cannot be
// written costs one warning and the calculator goes on without keeping.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>

#include "calculator/frmMain.h"
#include "calculator/historyfile.h"

class QAction;
class QMenu;
class QWidget;

namespace tivaro::shell {

// $XDG_DATA_HOME/tivaro (else ~/.local/share/tivaro) and
// $XDG_CONFIG_HOME/tivaro (else ~/.config/tivaro).
QString historyDataFolder();
QString historyConfigFolder();

class HistoryStore final : public QObject {
  Q_OBJECT

 public:
  // Keeps `logic`'s history unless the user turned that off; the warnings
  // and dialogs belong to `window`. Ends before the window does: it writes
  // the last change from its destructor, with the logic still there.
  HistoryStore(frmMain& logic, QWidget* window);
  ~HistoryStore() override;  // writes what is still to be written
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // Reads the kept lines once the window is on the screen; they appear then.
  void start();
  // "Verlauf behalten" and "Verlauf exportieren …" in the "Ansicht" menu.
  void addMenuItems(QMenu* view);

  bool keeping() const { return keep_; }
  // Turning it off deletes the kept file; the choice is kept in the config.
  void setKeeping(bool on);
  // Writes a pending change now.
  void flush();

  QString filePath() const { return folder_ + QStringLiteral("/history"); }
  QString configPath() const;

  // The warnings and the question before deleting; a message box unless set.
  std::function<void(const QString&)> warn;
  std::function<bool(const QString&)> ask;

 signals:
  void keptLoaded();  // the kept lines are in the history (or there were none)
  void written();     // a change reached the disk

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Read {
    std::vector<HistoryLine> lines;
    QString problem;  // why the file does not read; empty when it did or is not there
  };
  static Read readFile(const QString& path);
  void readKept();
  void loaded(Read read);
  void changed();
  void schedule();
  void write();
  bool moveAside(const QString& problem);
  void cannotKeep(const QString& why);

  frmMain& logic_;
  QWidget* window_;
  QString folder_;
  bool keep_ = true;
  bool loaded_ = false;
  bool warnedWrite_ = false;
  bool pending_ = false;
  QTimer timer_;
  QElapsedTimer pendingSince_;  // since the oldest change not yet written
  HistoryMerge merge_;
  bool read_ = false;  // the kept file was read (or there was none)
  QAction* keepAction_ = nullptr;
  // What the history holds: its size and end ids, which every change moves.
  using Signature = std::tuple<std::size_t, std::uint64_t, std::uint64_t>;
  Signature signature() const;
  Signature written_{};  // when last written
};

// The file dialog, then the CSV; a warning if it cannot be written.
void exportHistory(QWidget* parent, const History& history);
// Writes the CSV as a new file renamed over `path`; empty, or why it failed.
QString writeHistoryCsv(const QString& path, const std::deque<HistoryLine>& lines);

}  // namespace tivaro::shell
