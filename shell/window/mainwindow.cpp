#include "shell/window/mainwindow.h"

#include <qdrawutil.h>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "shell/help/help_launcher.h"
#include "shell/icons/icons.h"
#include "shell/info/frminfo.h"
#include "shell/keys/keymap.h"

namespace tivaro::shell {
namespace {

QString toQString(TextView t) { return QString(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size())); }
Text toText(const QString& s) { return s.toStdU16String(); }
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

int px(int twips) { return twips / kTwipsPerPixel; }

// System colour index -> the palette role that draws it and the role of the
// text that stays readable on it, whatever the desktop theme.
struct SystemRoles {
  QPalette::ColorRole back, text;
};
constexpr SystemRoles kSystemRoles[] = {
    {QPalette::Mid, QPalette::WindowText},             //  0 scroll bar
    {QPalette::Window, QPalette::WindowText},          //  1 desktop
    {QPalette::Highlight, QPalette::HighlightedText},  //  2 active caption
    {QPalette::Mid, QPalette::WindowText},             //  3 inactive caption
    {QPalette::Window, QPalette::WindowText},          //  4 menu
    {QPalette::Base, QPalette::Text},                  //  5 window background
    {QPalette::Shadow, QPalette::BrightText},          //  6 window frame
    {QPalette::WindowText, QPalette::Window},          //  7 menu text
    {QPalette::Text, QPalette::Base},                  //  8 window text
    {QPalette::HighlightedText, QPalette::Highlight},  //  9 caption text
    {QPalette::Window, QPalette::WindowText},          // 10 active border
    {QPalette::Window, QPalette::WindowText},          // 11 inactive border
    {QPalette::Dark, QPalette::BrightText},            // 12 application workspace
    {QPalette::Highlight, QPalette::HighlightedText},  // 13 highlight
    {QPalette::HighlightedText, QPalette::Highlight},  // 14 highlighted text
    {QPalette::Button, QPalette::ButtonText},          // 15 button face
    {QPalette::Dark, QPalette::BrightText},            // 16 button shadow
    {QPalette::Mid, QPalette::ButtonText},             // 17 grey text
    {QPalette::ButtonText, QPalette::Button},          // 18 button text
    {QPalette::WindowText, QPalette::Window},          // 19 inactive caption text
    {QPalette::Light, QPalette::ButtonText},           // 20 button highlight
    {QPalette::Shadow, QPalette::BrightText},          // 21 3D dark shadow
    {QPalette::Midlight, QPalette::ButtonText},        // 22 3D light
    {QPalette::ToolTipText, QPalette::ToolTipBase},    // 23 tooltip text
    {QPalette::ToolTipBase, QPalette::ToolTipText},    // 24 tooltip background
};

struct Resolved {
  QColor back, text;
};

Resolved resolve(Color code, const QPalette& theme) {
  if (code & 0x80000000u) {
    const std::size_t i = code & 0xFFu;
    const SystemRoles r =
        i < std::size(kSystemRoles) ? kSystemRoles[i] : SystemRoles{QPalette::Window, QPalette::WindowText};
    return {theme.color(QPalette::Active, r.back), theme.color(QPalette::Active, r.text)};
  }
  const QColor back(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));  // 0x00BBGGRR
  return {back, qGray(back.rgb()) > 128 ? QColor(Qt::black) : QColor(Qt::white)};
}

// A frame with its caption set into the top line, so the controls placed in
// it from its top-left corner sit clear of the caption as the layout expects.
class CaptionFrame final : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    // Etched line, drawn from the palette so it follows the desktop theme.
    qDrawShadeRect(&p, rect().adjusted(0, fm.height() / 2, 0, 0), palette(), true, 1, 0);
    const QRect caption(6, 0, fm.horizontalAdvance(title()) + 6, fm.height());
    p.fillRect(caption, palette().window());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter, title());
  }
};

// A unit indicator: "Sekunde" is a little wider than its box in Arial 9.75 pt,
// so a word that does not fit is set a few percent narrower instead of losing
// its first and last letters.
class IndicatorLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QRectF box = contentsRect();
    // A pixel to spare each side: glyphs such as "W" reach beyond their advance.
    const qreal room = box.width() - 2;
    const qreal need = QFontMetricsF(font()).horizontalAdvance(text());
    if (need <= room) return QLabel::paintEvent(e);
    QFont tight = font();
    tight.setStretch(int(100 * room / need));
    QPainter p(this);
    p.setFont(tight);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(box, Qt::AlignCenter, text());
  }
};

// The client area draws no focus indicator, so taking or losing the focus
// must not repaint all thirty controls (QWidget does that by default).
class ClientArea final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}
  void paintEvent(QPaintEvent*) override {
    // The window icon follows the first frame: X11 needs every offered size
    // painted and sent, and the window manager decodes them, before the
    // window would otherwise show.
    if (iconPending_) {
      iconPending_ = false;
      QTimer::singleShot(0, window(), [w = window()] { w->setWindowIcon(clockIcon()); });
    }
  }

 private:
  bool iconPending_ = true;
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), logic_(*this) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Tivaro"));
  // Title bar with minimise and close; no maximise, the layout does not scale.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9.75);
  setFont(font);

  buildMenus();
  buildLayout();

  // Fixed client area below the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  // Centred by the client area: the frame is the window manager's and not
  // known before the window is mapped.
  if (const QScreen* s = screen())
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));

  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::buildMenus() {
  auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                     void (frmMain::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (!keys.isEmpty()) {
      a->setShortcut(keys);
      a->setShortcutContext(Qt::WindowShortcut);  // from any focus in this window, never in another
    }
    connect(a, &QAction::triggered, this, [this, handler] { (logic_.*handler)(); });
  };

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Bearbeiten"));
  edit->setObjectName(QStringLiteral("mnuedit"));
  item(edit, "mnueditcopy", QStringLiteral("Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C),
       &frmMain::mnueditcopy_Click);
  item(edit, "mnueditpaste", QStringLiteral("Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V),
       &frmMain::mnueditpaste_Click);

  QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
  help->setObjectName(QStringLiteral("mnuhelp"));
  item(help, "mnuhelphelp", QStringLiteral("Hilfe"), {}, &frmMain::mnuhelphelp_Click);
  help->addSeparator()->setObjectName(QStringLiteral("mnustripline1"));
  item(help, "mnuinfo", QStringLiteral("Info"), {}, &frmMain::mnuinfo_Click);
}

void MainWindow::buildLayout() {
  auto* client = new ClientArea(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(px(kClientWidthTwips), px(kClientHeightTwips));
  setCentralWidget(client);
  // The client area holds the focus while no button has it, so Enter goes to
  // the default button; Qt would otherwise focus the first button on opening.
  client->setFocusPolicy(Qt::ClickFocus);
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
        auto* label =
            row.kind == Kind::Indicator ? new IndicatorLabel(caption, container) : new QLabel(caption, container);
        label->setTextFormat(Qt::PlainText);
        if (row.kind == Kind::Field || row.kind == Kind::Panel) {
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

    if (const auto c = ctlByName(row.name)) {
      controls_[index(*c)] = w;
      kinds_[index(*c)] = row.kind;
      colors_[index(*c)] = row.backColor;
    }
  }

  // Spoken names: a field is announced by its caption label, a button by its caption.
  for (const ControlSpec& row : mainLayout()) {
    QWidget* w = byName.value(utf8(row.name));
    if (row.spokenAs.empty()) {
      if (row.kind == Kind::Button || row.kind == Kind::Graphical) w->setAccessibleName(utf8(row.caption));
    } else if (const auto* label = qobject_cast<QLabel*>(byName.value(utf8(row.spokenAs)))) {
      w->setAccessibleName(label->text());
    } else {
      w->setAccessibleName(utf8(row.spokenAs));
    }
  }

  auto* back = static_cast<QPushButton*>(control(Ctl::btnBack));
  back->setIcon(backArrowIcon());
  back->setIconSize(QSize(24, 24));
  static_cast<QPushButton*>(control(Ctl::btnSum))->setDefault(true);

  for (std::size_t i = 0; i < kCtlCount; ++i) {
    auto* button = qobject_cast<QPushButton*>(controls_[i]);
    if (button) connect(button, &QPushButton::clicked, this, [this, i] { logic_.click(static_cast<Ctl>(i)); });
    paintBackColor(static_cast<Ctl>(i));
  }
}

void MainWindow::paintBackColor(Ctl c) {
  const Kind kind = kinds_[index(c)];
  // Standard buttons keep the system's button colours whatever code they hold.
  if (kind == Kind::Button) return;
  QWidget* w = control(c);
  const Resolved r = resolve(colors_[index(c)], palette());
  QPalette pal;  // only the roles set here override the theme
  if (kind == Kind::Graphical) {
    pal.setColor(QPalette::Button, r.back);
    pal.setColor(QPalette::Active, QPalette::ButtonText, r.text);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, r.text);
  } else {
    pal.setColor(QPalette::Window, r.back);
    pal.setColor(QPalette::WindowText, r.text);
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
}

// ---- view operations --------------------------------------------------------

Text MainWindow::Caption(Ctl c) const {
  if (const auto* label = qobject_cast<const QLabel*>(control(c))) return toText(label->text());
  if (const auto* button = qobject_cast<const QPushButton*>(control(c))) return toText(button->text());
  return {};
}

void MainWindow::setCaption(Ctl c, TextView text) {
  if (auto* label = qobject_cast<QLabel*>(control(c))) {
    label->setText(toQString(text));
    if (kinds_[index(c)] == Kind::Field) label->setAccessibleDescription(label->text());
  } else if (auto* button = qobject_cast<QPushButton*>(control(c))) {
    button->setText(toQString(text));
  }
}

Color MainWindow::BackColor(Ctl c) const { return colors_[index(c)]; }

void MainWindow::setBackColor(Ctl c, Color color) {
  if (colors_[index(c)] == color) return;
  colors_[index(c)] = color;
  paintBackColor(c);
}

Bool16 MainWindow::Visible(Ctl c) const { return toBool16(!control(c)->isHidden()); }
void MainWindow::setVisible(Ctl c, Bool16 visible) { control(c)->setVisible(visible != kFalse); }

Bool16 MainWindow::Enabled(Ctl c) const { return toBool16(control(c)->isEnabled()); }
void MainWindow::setEnabled(Ctl c, Bool16 enabled) {
  QWidget* w = control(c);
  const bool hadFocus = focusWidget() == w;
  w->setEnabled(enabled != kFalse);
  // Qt hands the focus of a disabled button on to the next one, and Enter
  // would then press a button nobody chose: leave no button focused instead.
  if (hadFocus && !w->isEnabled()) centralWidget()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::SetFocus(Ctl c) { control(c)->setFocus(Qt::OtherFocusReason); }

void MainWindow::MsgBox(TextView text, TextView title) {
  QMessageBox box(QMessageBox::Critical, toQString(title), toQString(text), QMessageBox::Ok, this);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void MainWindow::ClipboardClear() { QGuiApplication::clipboard()->clear(); }
void MainWindow::ClipboardSetText(TextView text) { QGuiApplication::clipboard()->setText(toQString(text)); }
Text MainWindow::ClipboardGetText() { return toText(QGuiApplication::clipboard()->text()); }

Text MainWindow::AppPath() const { return toText(QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath()); }

void MainWindow::ShowInfoModal() { showInfoModal(); }

void MainWindow::ShowHelp(TextView chmPath, TextView topic) { showHelp(toQString(chmPath), toQString(topic)); }

// ---- events -------------------------------------------------------------------

bool MainWindow::event(QEvent* e) {
  // Every activation is reported; the logic acts on the first one only.
  if (e->type() == QEvent::WindowActivate) logic_.Activate();
  return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Not every window manager activates a new window; the first showing counts too.
  logic_.Activate();
}

void MainWindow::changeEvent(QEvent* e) {
  // A new desktop theme: redraw every colour code with the theme's roles.
  if (e->type() == QEvent::PaletteChange)
    for (std::size_t i = 0; i < kCtlCount; ++i) paintBackColor(static_cast<Ctl>(i));
  QMainWindow::changeEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  logic_.Unload();
  e->accept();
  // The help viewer may still be open: closing the main window ends the program.
  QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* w = qobject_cast<QWidget*>(watched);
    // Key preview for this window only; the help viewer, the info window and
    // message boxes keep their keys.
    if (w && w->window() == this) return previewKey(*static_cast<QKeyEvent*>(e));
  }
  return QMainWindow::eventFilter(watched, e);
}

bool MainWindow::previewKey(QKeyEvent& key) {
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
    pressDefaultButton();
    return true;
  }
  const VirtualKey vk = translateKeyEvent(key);
  if (vk.code == 0) return false;
  std::int16_t code = vk.code;
  logic_.Form_KeyDown(code, vk.shift);
  // Handled here whatever the logic did with it: the filter sees the event again
  // at each receiver it would propagate to, and Tab must not move the focus.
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
