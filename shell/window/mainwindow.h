#pragma once
// The Qt main window: builds the layout table, implements the view operations
// for the logic and routes clicks, menu items and previewed keys to it.
#include <QMainWindow>
#include <array>

#include "calculator/frmMain.h"
#include "calculator/view.h"
#include "shell/window/layout.h"

class QAction;
class QKeyEvent;

namespace tivaro::shell {

class MainWindow final : public QMainWindow, public View {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  frmMain& logic() { return logic_; }
  QWidget* control(Ctl c) const { return controls_[index(c)]; }

  // View
  Text Caption(Ctl c) const override;
  void setCaption(Ctl c, TextView text) override;
  Color BackColor(Ctl c) const override;
  void setBackColor(Ctl c, Color color) override;
  Bool16 Visible(Ctl c) const override;
  void setVisible(Ctl c, Bool16 visible) override;
  Bool16 Enabled(Ctl c) const override;
  void setEnabled(Ctl c, Bool16 enabled) override;
  void SetFocus(Ctl c) override;
  void MsgBox(TextView text, TextView title) override;
  void ClipboardClear() override;
  void ClipboardSetText(TextView text) override;
  Text ClipboardGetText() override;
  Text AppPath() const override;
  void ShowInfoModal() override;
  void ShowHelp(TextView chmPath, TextView topic) override;

  using QMainWindow::setEnabled;
  using QMainWindow::setVisible;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static constexpr std::size_t index(Ctl c) { return static_cast<std::size_t>(c); }

  void buildLayout();
  void buildMenus();
  void paintBackColor(Ctl c);
  bool previewKey(QKeyEvent& key);
  void pressDefaultButton();

  std::array<QWidget*, kCtlCount> controls_{};
  std::array<Kind, kCtlCount> kinds_{};
  std::array<Color, kCtlCount> colors_{};
  frmMain logic_;
};

}  // namespace tivaro::shell
