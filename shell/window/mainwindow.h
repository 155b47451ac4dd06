// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt main window: builds itself from the layout table, hands its widgets
// to the view operations and hands clicks, menu items and previewed keys to
// the logic as commands; what a command did comes back as words for a screen
// reader.
#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "calculator/frmMain.h"
#include "shell/keys/keymap.h"
#include "shell/window/layout.h"
#include "shell/window/menugrab.h"
#include "shell/window/services.h"
#include "shell/window/viewadapter.h"

class QAction;
class QKeyEvent;

namespace tivaro::shell {

class HistoryWindow;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  // With other services than the desktop's (the clipboard, help and info).
  explicit MainWindow(std::unique_ptr<Services> services, QWidget* parent = nullptr);
  ~MainWindow() override;

  frmMain& logic() { return logic_; }
  QWidget* control(Ctl c) const { return view_.control(c); }

  // The view operations the logic works through.
  ViewAdapter& view() { return view_; }
  const ViewAdapter& view() const { return view_; }

  // "Verlauf": opens the history window beside this one; null until then.
  void showHistory();
  HistoryWindow* historyWindow() const { return history_; }

  // The keymap the keys are read with: the session's own unless one is given.
  void setKeymap(std::unique_ptr<KeymapLookup> keymap) { keymap_ = std::move(keymap); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  QWidget* createControl(const ControlSpec& row, QWidget* container);
  void nameControls(const QHash<QString, QWidget*>& byName);
  void buildMenus();
  bool menusHaveTheKeys(const QWidget* receiver) const;
  bool previewKey(QKeyEvent& key);
  bool previewKeyRelease(const QKeyEvent& key);
  void pressDefaultButton();
  // Runs a command, or, while another one runs (its paste waits for the
  // clipboard, its warning box is open), queues it until that one has ended:
  // a screen reader's "press", a timer or a menu item reaching the window
  // then cannot run inside it, and the history and undo keep the order the
  // user acted in.
  using Run = std::function<std::optional<Outcome>()>;
  void enqueue(Run run);
  // Tells a screen reader the words for what a command did, if any.
  void say(const std::optional<Outcome>& outcome);
  void recorded();
  void placeOnScreen();

  ViewAdapter view_;
  std::unique_ptr<Services> services_;
  frmMain logic_;
  std::unique_ptr<KeymapLookup> keymap_;  // reads nothing before the first key that needs it
  // A press of Shift, handed to the logic once it is released with no other
  // key in between: Shift held for another key types no colon.
  std::optional<VirtualKey> shiftTap_;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  HistoryWindow* history_ = nullptr;
  MenuGrabFilter menuGrab_;  // X11 only
  std::deque<Run> waiting_;
  // The words of typing wait this long for the next key.
  static constexpr int kTypedWordsDelay = 150;  // ms
  static constexpr int kMenuTitleDelay = 50;    // ms
  QTimer typedWords_;
  QMetaObject::Connection focusFollower_;
  QString typed_;
  bool running_ = false;
  bool placedByFrame_ = false;
  bool startSpoken_ = false;
};

}  // namespace tivaro::shell
