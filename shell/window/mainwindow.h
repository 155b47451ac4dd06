#pragma once
// The Qt main window: builds itself from the layout table, hands its widgets
// to the view operations and routes clicks, menu items and previewed keys to
// the logic.
#include <QMainWindow>

#include "calculator/frmMain.h"
#include "shell/window/viewadapter.h"

class QAction;
class QKeyEvent;

namespace tivaro::shell {

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  frmMain& logic() { return logic_; }
  QWidget* control(Ctl c) const { return view_.control(c); }

  // The view operations the logic works through.
  ViewAdapter& view() { return view_; }
  const ViewAdapter& view() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  void buildMenus();
  bool previewKey(QKeyEvent& key);
  void pressDefaultButton();
  void placeOnScreen();

  ViewAdapter view_;
  frmMain logic_;
  bool placedByFrame_ = false;
};

}  // namespace tivaro::shell
