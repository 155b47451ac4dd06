// SPDX-License-Identifier: GPL-3.0-or-later
#include "floor_window.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "shell/fonts/windowfont.h"
#include "shell/window/layout.h"

using namespace tivaro::shell;

namespace {

// The view's size is passed along because a string_view need not end in a null byte.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

// Builds the window in one pass over the layout table. Each widget's parent is looked up by name
// among the rows already built, so a frame's row has to come before the rows placed inside it.
void buildFloorWindow(QMainWindow& window) {
  window.setWindowTitle(QStringLiteral("Floor"));
  window.setFont(windowFont());

  QMenu* edit = window.menuBar()->addMenu(QStringLiteral("Bearbeiten"));
  edit->addAction(QStringLiteral("Kopieren"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  edit->addAction(QStringLiteral("Einfügen"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  QMenu* help = window.menuBar()->addMenu(QStringLiteral("?"));
  help->addAction(QStringLiteral("Hilfe"));
  help->addSeparator();
  help->addAction(QStringLiteral("Info"));

  auto* client = new QWidget(&window);
  client->setFixedSize(px(kClientWidthTwips), px(kClientHeightTwips));
  window.setCentralWidget(client);

  QFont keypadFont = windowFont();
  keypadFont.setBold(true);
  QHash<QString, QWidget*> byName;
  for (const ControlSpec& row : mainLayout()) {
    // An empty container name puts the control directly on the client area; otherwise it becomes a
    // child of the named frame.
    QWidget* container = row.container.empty() ? client : byName.value(utf8(row.container));
    QWidget* w = nullptr;
    switch (row.kind) {
      case Kind::Frame:
        w = new QGroupBox(utf8(row.caption), container);
        break;
      case Kind::Button:
      case Kind::Graphical: {
        auto* button = new QPushButton(utf8(row.caption), container);
        button->setFont(keypadFont);
        // For buttons row.start decides whether they are enabled, while for indicators below it
        // decides whether they are visible.
        button->setEnabled(row.start);
        w = button;
        break;
      }
      default: {
        auto* label = new QLabel(utf8(row.caption), container);
        if (row.kind == Kind::Field || row.kind == Kind::Panel)
          label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setAlignment(row.kind == Kind::Field ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        // An explicit hide() keeps the label hidden when the window is shown later; without it,
        // showing the parent would show the label too.
        if (row.kind == Kind::Indicator && !row.start) label->hide();
        w = label;
        break;
      }
    }
    // The position is relative to the parent chosen above, so a control inside a frame is measured
    // from that frame's corner.
    w->setGeometry(px(row.left), px(row.top), px(row.width), px(row.height));
    if (!row.toolTip.empty()) w->setToolTip(utf8(row.toolTip));
    byName.insert(utf8(row.name), w);
  }
}
