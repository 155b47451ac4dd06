// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A modal window nobody waits for blocks a GUI test in its event loop until
// the test runner's timeout, without a failed check to say why. The watchdog
// fails the running test instead, names the window and closes it, so the
// suite goes on.
#include <QObject>
#include <QString>

class QWidget;

namespace tivaro::testing {

class ModalWatchdog final : public QObject {
 public:
  ModalWatchdog();  // watches the whole application while it lives
  ~ModalWatchdog() override;

  // Modal windows reported so far, in or outside a test function.
  int reported() const { return reported_; }

  // "QMessageBox \"title\": text", or the class and object name of another window.
  static QString describe(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void check(QWidget* window);
  int reported_ = 0;
};

// While one lives, the test itself closes the modal windows it opens: the
// watchdog leaves them alone.
class ExpectedModal {
 public:
  ExpectedModal();
  ~ExpectedModal();
  ExpectedModal(const ExpectedModal&) = delete;
  ExpectedModal& operator=(const ExpectedModal&) = delete;

  static bool active();
};

}  // namespace tivaro::testing
