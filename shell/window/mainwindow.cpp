// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/mainwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "shell/icons/icons.h"
#include "shell/window/accessibility.h"
#include "shell/window/captionframe.h"
#include "shell/window/clientarea.h"
#include "shell/window/fieldlabel.h"
#include "shell/window/historywindow.h"
#include "shell/window/indicatorlabel.h"
#include "shell/window/placement.h"
#include "shell/window/windowfont.h"

namespace tivaro::shell {
namespace {

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), view_(*this), logic_(view_), keymap_(sessionKeymap()) {
  setObjectName(QStringLiteral("frmMain"));
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    QCoreApplication::instance()->installNativeEventFilter(&menuGrab_);
  setWindowTitle(QStringLiteral("Tivaro"));
  // Title bar with minimise and close; no maximise, the layout does not scale.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  installAccessibility();
  view_.follow(logic_.state());

  setFont(windowFont());

  buildMenus();
  buildLayout();

  // Fixed client area below the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  placeOnScreen();

  logic_.onRecord = [this] { recorded(); };
  recorded();

  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::buildMenus() {
  auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                     void (frmMain::*handler)(), std::optional<Outcome> outcome = std::nullopt) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty()) {
      a->setShortcut(keys);
      a->setShortcutContext(Qt::WindowShortcut);  // from any focus in this window, never in another
    }
    connect(a, &QAction::triggered, this, [this, handler, outcome] {
      operate([&] {
        (logic_.*handler)();
        return outcome;
      });
    });
    return a;
  };

  markWhileHoldingKeys(*menuBar());
  // Access keys by '&' marks; the captions read as before.
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
  edit->setObjectName(QStringLiteral("mnuedit"));
  undo_ = item(edit, "mnueditundo", QStringLiteral("&Rückgängig"), QKeySequence(Qt::CTRL | Qt::Key_Z),
               &frmMain::mnueditundo_Click, Outcome::Restored);
  redo_ = item(edit, "mnueditredo", QStringLiteral("&Wiederholen"), QKeySequence(Qt::CTRL | Qt::Key_Y),
               &frmMain::mnueditredo_Click, Outcome::Restored);
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  edit->addSeparator()->setObjectName(QStringLiteral("mnustripline0"));
  item(edit, "mnueditcopy", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C),
       &frmMain::mnueditcopy_Click);
  item(edit, "mnueditpaste", QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V),
       &frmMain::mnueditpaste_Click, Outcome::Put);
  item(edit, "mnueditpasteduration", QStringLiteral("Als &Dauer einfügen"),
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), &frmMain::mnueditpasteduration_Click, Outcome::Put);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
  view->setObjectName(QStringLiteral("mnuview"));
  QAction* history = view->addAction(QStringLiteral("&Verlauf"));
  history->setObjectName(QStringLiteral("mnuviewhistory"));
  history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  history->setShortcutContext(Qt::WindowShortcut);
  connect(history, &QAction::triggered, this, &MainWindow::showHistory);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&?"));
  help->setObjectName(QStringLiteral("mnuhelp"));
  item(help, "mnuhelphelp", QStringLiteral("&Hilfe"), {}, &frmMain::mnuhelphelp_Click);
  help->addSeparator()->setObjectName(QStringLiteral("mnustripline1"));
  item(help, "mnuinfo", QStringLiteral("&Info"), {}, &frmMain::mnuinfo_Click);

  // Desktop conventions: F10 opens the menu bar, Ctrl+Q closes the window as
  // its close button does.
  auto windowKey = [this](const QKeySequence& keys, auto run) {
    auto* a = new QAction(this);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, run);
  };
  windowKey(QKeySequence(Qt::Key_F10), [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });
  windowKey(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

void MainWindow::buildLayout() {
  auto* client = new ClientArea(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(px(kClientWidthTwips), px(kClientHeightTwips));
  setCentralWidget(client);
  // The client area holds the focus while no button has it, so Enter goes to
  // the default button; Qt would otherwise focus the first button on opening.
  client->setFocusPolicy(Qt::ClickFocus);
  client->setAccessibleName(windowTitle());  // a screen reader names where the focus starts
  client->setFocus(Qt::OtherFocusReason);

  QFont keypadFont = font();
  keypadFont.setBold(true);

  QHash<QString, QWidget*> byName;
  for (const ControlSpec& row : mainLayout()) {
    QWidget* container = row.container.empty() ? client : byName.value(utf8(row.container));
    const QString caption = utf8(row.caption);
    QWidget* w = nullptr;
    switch (row.kind) {
      case Kind::Frame:
        w = new CaptionFrame(caption, container);
        break;
      case Kind::Field:
      case Kind::Caption:
      case Kind::Panel:
      case Kind::Indicator: {
        QLabel* label = row.kind == Kind::Indicator ? new IndicatorLabel(caption, container)
                        : row.kind == Kind::Field   ? new FieldLabel(caption, container)
                                                    : new QLabel(caption, container);
        label->setTextFormat(Qt::PlainText);
        if (row.kind == Kind::Panel) {
          label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
          label->setLineWidth(1);
        }
        if (row.kind == Kind::Field) {
          label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
          label->setIndent(4);
        } else if (row.kind == Kind::Caption) {
          label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else {
          label->setAlignment(Qt::AlignCenter);
        }
        w = label;
        break;
      }
      case Kind::Button:
      case Kind::Graphical: {
        auto* button = new QPushButton(caption, container);
        button->setFont(keypadFont);
        button->setAutoDefault(false);
        w = button;
        break;
      }
    }
    const QString name = utf8(row.name);
    w->setObjectName(name);
    w->setGeometry(px(row.left), px(row.top), px(row.width), px(row.height));
    if (!row.toolTip.empty()) w->setToolTip(utf8(row.toolTip));
    if (row.kind == Kind::Button || row.kind == Kind::Graphical) w->setEnabled(row.start);
    if (row.kind == Kind::Indicator && !row.start) w->hide();
    byName.insert(name, w);

    if (const auto c = ctlByName(row.name)) view_.add(*c, w, row.kind, row.backColor);
  }

  // Spoken names: a field is announced by its caption label, which labels it,
  // a button by its caption.
  for (const ControlSpec& row : mainLayout()) {
    QWidget* w = byName.value(utf8(row.name));
    const auto c = ctlByName(row.name);
    if (row.spokenAs.empty()) {
      if (row.kind == Kind::Button || row.kind == Kind::Graphical) w->setAccessibleName(utf8(row.caption));
    } else if (auto* label = qobject_cast<QLabel*>(byName.value(utf8(row.spokenAs)))) {
      label->setBuddy(w);
      if (c) view_.setSpokenAs(*c, label->text());
    } else if (row.kind == Kind::Indicator) {
      if (c) view_.setSpokenAs(*c, utf8(row.spokenAs));
    } else {
      w->setAccessibleName(utf8(row.spokenAs));
    }
  }
  view_.nameFields();

  auto* back = static_cast<QPushButton*>(control(Ctl::btnBack));
  back->setIcon(backArrowIcon());
  back->setIconSize(QSize(24, 24));
  static_cast<QPushButton*>(control(Ctl::btnSum))->setDefault(true);

  for (std::size_t i = 0; i < kCtlCount; ++i) {
    auto* button = qobject_cast<QPushButton*>(control(static_cast<Ctl>(i)));
    if (button)
      connect(button, &QPushButton::clicked, this, [this, i] {
        operate([&] {
          logic_.click(static_cast<Ctl>(i));
          return outcomeOfClick(static_cast<Ctl>(i));
        });
      });
    view_.paintBackColor(static_cast<Ctl>(i));
  }
}

void MainWindow::recorded() {
  undo_->setEnabled(logic_.canUndo());
  redo_->setEnabled(logic_.canRedo());
  if (history_) history_->refresh();
}

void MainWindow::operate(const std::function<std::optional<Outcome>()>& run) {
  if (!QAccessible::isActive()) {
    run();
    return;
  }
  const WarningWatch watch;
  const WindowState before = logic_.state();
  const std::optional<Outcome> outcome = run();
  if (outcome && !watch.warned()) announce(*this, spokenOutcome(*outcome, before, logic_.state()));
}

void MainWindow::showHistory() {
  if (!history_) {
    history_ = new HistoryWindow(logic_, this);
    // Undo and redo reach the logic from the history window as well.
    history_->addAction(undo_);
    history_->addAction(redo_);
  }
  history_->open();
}

// ---- events -------------------------------------------------------------------

bool MainWindow::event(QEvent* e) {
  // Every activation is reported; the logic acts on the first one only.
  if (e->type() == QEvent::WindowActivate) {
    logic_.Activate();
    // Where input goes, once: queued behind the focus that the activation
    // gives, which a screen reader presents first.
    if (!startSpoken_) {
      startSpoken_ = true;
      QMetaObject::invokeMethod(
          this, [this] { announce(*this, spokenOutcome(Outcome::Start, logic_.state(), logic_.state())); },
          Qt::QueuedConnection);
    }
  }
  if (e->type() == QEvent::WindowDeactivate) shiftTap_.reset();
  // Once mapped, the window manager's frame is known: place by it once, before
  // the user can have moved the window.
  if (!placedByFrame_ && (e->type() == QEvent::Move || e->type() == QEvent::WindowActivate) && windowHandle() &&
      !windowHandle()->frameMargins().isNull()) {
    placedByFrame_ = true;
    placeOnScreen();
  }
  return QMainWindow::event(e);
}

void MainWindow::placeOnScreen() {
  const QScreen* s = screen();
  if (!s) return;
  QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // Before the window is mapped its frame is unknown: assume a title bar.
  if (frame.isNull()) frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
  const QPoint at = framePosition(s->availableGeometry(), frame, size());
  if (at != pos()) move(at);  // a window's pos() is its frame's corner
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Not every window manager activates a new window; the first showing counts too.
  logic_.Activate();
}

void MainWindow::changeEvent(QEvent* e) {
  // A new desktop theme: redraw every colour code with the theme's roles.
  if (e->type() == QEvent::PaletteChange) view_.paintAllBackColors();
  QMainWindow::changeEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  logic_.Unload();
  e->accept();
  // The help viewer may still be open: closing the main window ends the program.
  QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto& key = *static_cast<QKeyEvent*>(e);
    const bool press = e->type() == QEvent::KeyPress;
    // Any other key pressed, here or in another window, ends a Shift tap.
    if (press && key.key() != Qt::Key_Shift) shiftTap_.reset();
    const auto* w = qobject_cast<QWidget*>(watched);
    // Key preview for this window's controls only. The menu bar, entered by
    // F10 or Alt, and its open menus keep their keys (arrows, Enter, Esc, the
    // access keys), as do the help viewer, the history and info windows and
    // message boxes.
    if (w && w->window() == this && !menusHaveTheKeys(w)) return press ? previewKey(key) : previewKeyRelease(key);
  }
  return QMainWindow::eventFilter(watched, e);
}

bool MainWindow::menusHaveTheKeys(const QWidget* receiver) const {
  // An open menu passes the keys it does not use (Left, Right) on to the bar;
  // the bar holds the focus while it is entered without an open menu. Left by
  // Esc after an Alt tap that found no control with the focus, the bar keeps
  // the focus with nothing marked: then the keys are the calculator's again.
  const bool barHasTheKeys = qobject_cast<const QMenuBar*>(receiver) != nullptr || menuBar()->hasFocus();
  return QApplication::activePopupWidget() != nullptr || (barHasTheKeys && menuBar()->activeAction() != nullptr);
}

bool MainWindow::previewKey(QKeyEvent& key) {
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
    pressDefaultButton();
    return true;
  }
  switch (key.key()) {
    // Modifiers alone do nothing on a button; the menu bar may watch Alt.
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return false;
    default:
      break;
  }
  const VirtualKey vk = translateKeyEvent(key, keymap_.get());
  if (key.key() == Qt::Key_Shift) {
    if (!key.isAutoRepeat()) shiftTap_ = vk;
  } else if (vk.code != 0) {
    operate([&] {
      std::int16_t code = vk.code;
      logic_.Form_KeyDown(code, vk.shift);
      return outcomeOfKey(code);  // none when the key filter swallowed it
    });
  }
  // Handled here whatever the logic did with it, and keys outside the table
  // too: the filter sees the event again at each receiver it would propagate
  // to, Tab and the arrows must not move the focus, Space must not click.
  return true;
}

bool MainWindow::previewKeyRelease(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Shift || key.isAutoRepeat() || !shiftTap_) return false;
  std::int16_t code = shiftTap_->code;
  const std::int16_t shift = shiftTap_->shift;
  shiftTap_.reset();
  logic_.Form_KeyDown(code, shift);
  return true;
}

void MainWindow::pressDefaultButton() {
  auto* focused = qobject_cast<QPushButton*>(focusWidget());
  if (focused && focused->isEnabled() && focused->window() == this) {
    focused->click();
    return;
  }
  static_cast<QPushButton*>(control(Ctl::btnSum))->click();  // does nothing while disabled
}

}  // namespace tivaro::shell
