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
#include <optional>
#include <utility>
#include <vector>

#include "shell/fonts/windowfont.h"
#include "shell/icons/icons.h"
#include "shell/speech/announce.h"
#include "shell/window/accessibility.h"
#include "shell/window/captionframe.h"
#include "shell/window/clientarea.h"
#include "shell/window/fieldlabel.h"
#include "shell/window/historywindow.h"
#include "shell/window/indicatorlabel.h"
#include "shell/window/placement.h"
#include "shell/window/qtext.h"

namespace tivaro::shell {
namespace {

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(nullptr, parent) {}

MainWindow::MainWindow(std::unique_ptr<Services> services, QWidget* parent)
    : QMainWindow(parent),
      view_(*this),
      services_(services ? std::move(services) : std::make_unique<DesktopServices>([this] { showHistory(); })),
      logic_(view_, *services_),
      keymap_(sessionKeymap()) {
  setObjectName(QStringLiteral("frmMain"));
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    QCoreApplication::instance()->installNativeEventFilter(&menuGrab_);
  setWindowTitle(QStringLiteral("Tivaro"));
  // Title bar with minimise and close; no maximise, the layout does not scale.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  installAccessibility();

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
  focusFollower_ = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { view_.describeInput(now, true); });
  typedWords_.setSingleShot(true);
  typedWords_.setInterval(kTypedWordsDelay);
  connect(&typedWords_, &QTimer::timeout, this, [this] { announce(*this, std::exchange(typed_, {})); });
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  // The base class's destructor moves the focus, when the view is gone.
  disconnect(focusFollower_);
}

namespace {

struct MenuItemRow {
  const char* name;  // objectName; a separator where command is none
  QString caption;   // access keys by '&' marks; the captions read as before
  QList<QKeySequence> keys;
  std::optional<Command> command;
  // The keys reach the command through the key table, filter and Shift tap
  // included; the menu only shows them.
  bool keysShownOnly = false;
};

struct MenuRow {
  const char* name;
  QString caption;
  std::vector<MenuItemRow> items;
};

const std::vector<MenuRow>& menuTable() {
  static const std::vector<MenuRow> menus = {
      {"mnuedit",
       QStringLiteral("&Bearbeiten"),
       {{"mnueditundo", QStringLiteral("&Rückgängig"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, Command::Undo},
        {"mnueditredo",
         QStringLiteral("&Wiederholen"),
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         Command::Redo},
        {"mnustripline0", {}, {}, std::nullopt},
        {"mnueditcopy", QStringLiteral("&Kopieren"), {QKeySequence(Qt::CTRL | Qt::Key_C)}, Command::Copy},
        {"mnueditpaste", QStringLiteral("&Einfügen"), {QKeySequence(Qt::CTRL | Qt::Key_V)}, Command::Paste},
        {"mnueditpasteduration",
         QStringLiteral("Als &Dauer einfügen"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
         Command::PasteDuration},
        {"mnueditpastesum",
         QStringLiteral("Als &Summe einfügen"),
         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
         Command::PasteSum}}},
      {"mnucalc",
       QStringLiteral("&Rechnen"),
       {{"mnucalcmultiply", QStringLiteral("&Mal"), {QKeySequence(Qt::Key_Asterisk)}, Command::Multiply, true},
        {"mnucalcdivide", QStringLiteral("&Geteilt durch"), {QKeySequence(Qt::Key_Slash)}, Command::Divide, true}}},
      {"mnuview",
       QStringLiteral("&Ansicht"),
       {{"mnuviewhistory", QStringLiteral("&Verlauf"), {QKeySequence(Qt::CTRL | Qt::Key_H)}, Command::History}}},
      {"mnuhelp",
       QStringLiteral("&?"),
       // F1 is the logic's key: shown after the tab, not made a second shortcut.
       {{"mnuhelphelp", QStringLiteral("&Hilfe\tF1"), {}, Command::Help},
        {"mnustripline1", {}, {}, std::nullopt},
        {"mnuinfo", QStringLiteral("&Info"), {}, Command::Info}}},
  };
  return menus;
}

}  // namespace

void MainWindow::buildMenus() {
  markWhileHoldingKeys(*menuBar());
  for (const MenuRow& row : menuTable()) {
    QMenu* menu = menuBar()->addMenu(row.caption);
    menu->setObjectName(QLatin1String(row.name));
    for (const MenuItemRow& item : row.items) {
      if (!item.command) {
        menu->addSeparator()->setObjectName(QLatin1String(item.name));
        continue;
      }
      // The keys stand in the item's text after a tab, where the menu draws
      // them and a screen reader reads them with the item.
      QAction* a = menu->addAction(item.keys.isEmpty() ? item.caption
                                                       : item.caption + u'\t' +
                                                             item.keys.constFirst().toString(QKeySequence::NativeText));
      a->setObjectName(QLatin1String(item.name));
      if (!item.keys.isEmpty()) {
        a->setShortcuts(item.keys);
        // From any focus in this window, never in another; shown only: active
        // in its own menu alone, where the key does nothing else.
        a->setShortcutContext(item.keysShownOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
      }
      const Command command = *item.command;
      connect(a, &QAction::triggered, this,
              [this, command] { enqueue([this, command] { return logic_.run(command); }); });
      if (command == Command::Undo) undo_ = a;
      if (command == Command::Redo) redo_ = a;
    }
  }

  // A menu reached in the bar by Left or Right gets no focus of its own:
  // its title is said, with the item marked in it.
  // Qt tells of the change as a focus event that a screen reader takes for
  // the focus widget's: the title follows that.
  connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* a) {
    if (!menuBar()->actions().contains(a)) return;  // an item of an open menu
    QTimer::singleShot(kMenuTitleDelay, this, [this, a] {
      if (menuBar()->activeAction() != a) return;
      QString words = a->text().remove(u'&') + QStringLiteral(" Menü");
      if (const QAction* item = a->menu() ? a->menu()->activeAction() : nullptr)
        words += QStringLiteral(", ") + item->text().remove(u'&').replace(u'\t', u' ');
      announce(*this, words);
    });
  });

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

// One widget of the layout table, drawn as its kind is.
QWidget* MainWindow::createControl(const ControlSpec& row, QWidget* container) {
  const QString caption = utf8(row.caption);
  switch (row.kind) {
    case Kind::Frame:
      return new CaptionFrame(caption, container);
    case Kind::Field: {
      auto* field = new FieldLabel(caption, container);
      field->setTextFormat(Qt::PlainText);
      field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      field->setIndent(4);
      return field;
    }
    case Kind::Caption: {
      auto* label = new QLabel(caption, container);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return label;
    }
    case Kind::Panel: {
      auto* panel = new QLabel(caption, container);
      panel->setTextFormat(Qt::PlainText);
      panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
      panel->setLineWidth(1);
      panel->setAlignment(Qt::AlignCenter);
      return panel;
    }
    case Kind::Indicator: {
      auto* indicator = new IndicatorLabel(caption, container);
      indicator->setTextFormat(Qt::PlainText);
      indicator->setAlignment(Qt::AlignCenter);
      if (!row.start) indicator->hide();
      return indicator;
    }
    case Kind::Button:
    case Kind::Graphical: {
      auto* button = new QPushButton(caption, container);
      QFont keypadFont = font();
      keypadFont.setBold(true);
      button->setFont(keypadFont);
      button->setAutoDefault(false);
      button->setEnabled(row.start);
      return button;
    }
  }
  return nullptr;
}

// Spoken names: a field is announced by its caption label, which labels it
// (the view names the fields), a button by its caption.
void MainWindow::nameControls(const QHash<QString, QWidget*>& byName) {
  for (const ControlSpec& row : mainLayout()) {
    QWidget* w = byName.value(utf8(row.name));
    if (row.spokenAs.empty()) {
      if (row.kind == Kind::Button || row.kind == Kind::Graphical) w->setAccessibleName(utf8(row.caption));
    } else if (auto* label = qobject_cast<QLabel*>(byName.value(utf8(row.spokenAs)))) {
      label->setBuddy(w);
    } else if (row.kind != Kind::Indicator) {
      w->setAccessibleName(utf8(row.spokenAs));
    }
  }
  view_.nameFields();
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

  QHash<QString, QWidget*> byName;
  for (const ControlSpec& row : mainLayout()) {
    QWidget* w = createControl(row, row.container.empty() ? client : byName.value(utf8(row.container)));
    const QString name = utf8(row.name);
    w->setObjectName(name);
    w->setGeometry(px(row.left), px(row.top), px(row.width), px(row.height));
    if (!row.toolTip.empty()) w->setToolTip(utf8(row.toolTip));
    byName.insert(name, w);
    if (const auto c = ctlByName(row.name)) view_.add(*c, w, row.kind, row.backColor);
  }
  nameControls(byName);

  auto* back = static_cast<QPushButton*>(control(Ctl::btnBack));
  back->setIcon(backArrowIcon());
  back->setIconSize(QSize(24, 24));
  static_cast<QPushButton*>(control(Ctl::btnSum))->setDefault(true);

  for (std::size_t i = 0; i < kCtlCount; ++i) {
    const auto c = static_cast<Ctl>(i);
    if (auto* button = qobject_cast<QPushButton*>(control(c)))
      connect(button, &QPushButton::clicked, this, [this, c] { enqueue([this, c] { return logic_.click(c); }); });
    view_.paintBackColor(c);
  }
}

void MainWindow::recorded() {
  undo_->setEnabled(logic_.canUndo());
  redo_->setEnabled(logic_.canRedo());
  if (history_) history_->refresh();
}

void MainWindow::enqueue(Run run) {
  waiting_.push_back(std::move(run));
  if (running_) return;
  running_ = true;
  while (!waiting_.empty()) {
    const Run next = std::move(waiting_.front());
    waiting_.pop_front();
    say(next());
  }
  running_ = false;
}

void MainWindow::say(const std::optional<Outcome>& outcome) {
  if (!outcome || outcome->spoken.empty()) return;
  // What is typed is said once the keys pause: the last text, never a queue
  // of them lagging behind the fingers.
  if (outcome->speech == Speech::Typed && outcome->changed) {
    typed_ = toQString(outcome->spoken);
    typedWords_.start();
    return;
  }
  typedWords_.stop();
  typed_.clear();
  announce(*this, toQString(outcome->spoken));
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
          this, [this] { say(logic_.startOutcome()); }, Qt::QueuedConnection);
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
    enqueue([this, vk] {
      std::int16_t code = vk.code;
      return logic_.Form_KeyDown(code, vk.shift);  // none when the key filter swallowed it
    });
  }
  // Handled here whatever the logic did with it, and keys outside the table
  // too: the filter sees the event again at each receiver it would propagate
  // to, Tab and the arrows must not move the focus, Space must not click.
  return true;
}

bool MainWindow::previewKeyRelease(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Shift || key.isAutoRepeat() || !shiftTap_) return false;
  const VirtualKey tap = *shiftTap_;
  shiftTap_.reset();
  enqueue([this, tap] {
    std::int16_t code = tap.code;
    return logic_.Form_KeyDown(code, tap.shift);
  });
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
