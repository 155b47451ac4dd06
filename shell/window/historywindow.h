// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history window: the lines the logic keeps of the calculations, beside
// the main window. It only shows them; copying takes the selected lines as
// text, a double-click (or Enter) on a result hands its value to the logic.
#include <QPersistentModelIndex>
#include <QWidget>
#include <cstdint>
#include <deque>

#include "calculator/frmMain.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tivaro::shell {

class HistoryWindow final : public QWidget {
  Q_OBJECT

 public:
  HistoryWindow(frmMain& logic, QWidget* mainWindow);

  // Shows the window beside the main window (or raises it) and focuses the list.
  void open();
  // Brings the list up to the logic's lines, or leaves that to open() while
  // the window is closed.
  void refresh();

  QListWidget* list() const { return list_; }
  QLabel* status() const { return status_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void syncList();
  void placeBesideMainWindow();
  void announceCurrent();
  // The row's date and time, and what a double-click does with it.
  QString toolTipAt(QPoint pos) const;
  void clearConfirmation();
  void copySelection();
  void pasteCurrent();

  frmMain& logic_;
  QWidget* mainWindow_;
  QListWidget* list_;
  QPushButton* clear_;
  QLabel* status_;
  QPersistentModelIndex confirmed_;  // the row whose description confirms a take-over
  std::deque<std::uint64_t> shown_;  // ids of the lines in the list, rising
};

}  // namespace tivaro::shell
