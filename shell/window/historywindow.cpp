// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/historywindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/speech/announce.h"
#include "shell/window/historystore.h"
#include "shell/window/placement.h"
#include "shell/window/qtext.h"

namespace tivaro::shell {
namespace {

// A screen reader meets the window as a window, not as a bare panel.
QAccessibleInterface* accessibleWindow(const QString& key, QObject* object) {
  if (key != QLatin1String(HistoryWindow::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

constexpr int kGap = 8;         // pixels between the two windows
constexpr int kMinWidth = 320;  // narrower it is hard to read: it overlaps instead

// A result line at about its longest: sixteen digits in the longest unit name,
// the breakdown with five-digit years. The window opens wide enough for it.
constexpr const char16_t* kLongResult =
    u"= 99999,9999999999 Sekunden  |  99999 Jahre 11 Monate 4 Wochen 6 Tage 23:59:59";

}  // namespace

HistoryWindow::HistoryWindow(frmMain& logic, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), logic_(logic), mainWindow_(mainWindow) {
  static const bool installed = (QAccessible::installFactory(accessibleWindow), true);
  Q_UNUSED(installed);
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QStringLiteral("Verlauf"));
  setAccessibleName(QStringLiteral("Verlauf"));
  setAttribute(Qt::WA_DeleteOnClose, false);  // closing only hides: the lines live in the logic anyway

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstHistory"));
  list_->setAccessibleName(QStringLiteral("Verlauf"));
  list_->setAccessibleDescription(
      QStringLiteral("Eingaben und Ergebnisse; Strg+C kopiert die gewählten Zeilen, Eingabe übernimmt ein Ergebnis"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setUniformItemSizes(true);
  // Scrolling by items keeps a map of every row, rebuilt on each change.
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);
  list_->installEventFilter(this);

  clear_ = new QPushButton(QStringLiteral("Verlauf löschen"), this);
  clear_->setObjectName(QStringLiteral("btnHistoryClear"));
  clear_->setAccessibleName(clear_->text());
  clear_->setAutoDefault(false);

  // Says what the last Enter or double-click put into the input field.
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblHistoryStatus"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  auto* row = new QHBoxLayout;
  row->addWidget(status_, 1);
  row->addWidget(clear_);
  layout->addLayout(row);

  auto* copy = new QAction(QStringLiteral("Kopieren"), list_);
  copy->setObjectName(QStringLiteral("actHistoryCopy"));
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WindowShortcut);
  connect(copy, &QAction::triggered, this, &HistoryWindow::copySelection);
  list_->addAction(copy);

  auto* take = new QAction(QStringLiteral("In das Eingabefeld"), list_);
  take->setObjectName(QStringLiteral("actHistoryPaste"));
  take->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  take->setShortcutContext(Qt::WidgetShortcut);
  connect(take, &QAction::triggered, this, &HistoryWindow::pasteCurrent);
  list_->addAction(take);

  auto* clearAction = new QAction(clear_->text(), list_);
  connect(clearAction, &QAction::triggered, this, [this] { logic_.historyclear_Click(); });
  list_->addAction(clearAction);

  auto* exporting = new QAction(QStringLiteral("Verlauf exportieren …"), list_);
  exporting->setObjectName(QStringLiteral("actHistoryExport"));
  exporting->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  exporting->setShortcutContext(Qt::WindowShortcut);
  connect(exporting, &QAction::triggered, this, [this] { exportHistory(this, logic_.history()); });
  list_->addAction(exporting);
  list_->viewport()->installEventFilter(this);

  auto* close = new QAction(this);
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);

  connect(list_, &QListWidget::itemDoubleClicked, this, &HistoryWindow::pasteCurrent);
  connect(clear_, &QPushButton::clicked, this, [this] { logic_.historyclear_Click(); });

  // The text, the item's margins, the list's frame and a vertical scroll bar
  // beside it, the window's margins.
  const QMargins margins = layout->contentsMargins();
  const int line = list_->fontMetrics().horizontalAdvance(QString::fromUtf16(kLongResult)) +
                   2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1) +
                   2 * list_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) +
                   margins.left() + margins.right();
  resize(qMax(460, line), 320);
}

void HistoryWindow::open() {
  if (!isVisible()) {
    syncList();
    placeBesideMainWindow();
    show();
  }
  if (!list_->currentItem() && list_->count() > 0) list_->setCurrentRow(list_->count() - 1);
  status_->clear();
  clearConfirmation();
  raise();
  activateWindow();
  list_->setFocus(Qt::ShortcutFocusReason);
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
  // After the list's own focus event, which names the list alone.
  if (watched == list_ && event->type() == QEvent::FocusIn)
    QMetaObject::invokeMethod(this, &HistoryWindow::announceCurrent, Qt::QueuedConnection);
  if (watched == list_->viewport() && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, list_->viewport());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

QString HistoryWindow::toolTipAt(QPoint pos) const {
  // Written when asked: ten thousand dates are not made for rows nobody points at.
  const QListWidgetItem* item = list_->itemAt(pos);
  const int row = item ? list_->row(item) : -1;
  const auto& lines = logic_.history().lines();
  if (row < 0 || std::size_t(row) >= lines.size()) return {};
  const QString made = QDateTime::fromMSecsSinceEpoch(lines[std::size_t(row)].madeMs)
                           .toString(QStringLiteral("'Vom' dd.MM.yyyy 'um' HH:mm:ss"));
  return item->toolTip().isEmpty() ? made : made + QLatin1Char('\n') + item->toolTip();
}

void HistoryWindow::announceCurrent() {
  // A screen reader reads the row once the focus is on it.
  const int row = list_->currentRow();
  if (row < 0 || !list_->hasFocus() || !isActiveWindow()) return;
  QAccessibleEvent focus(list_, QAccessible::Focus);
  focus.setChild(row);
  QAccessible::updateAccessibility(&focus);
}

void HistoryWindow::refresh() {
  // A closed window does no list work: it catches up when it opens.
  if (isVisible()) syncList();
}

void HistoryWindow::syncList() {
  const auto& lines = logic_.history().lines();
  // The lines change at their ends only, and their ids rise: at the cap the
  // oldest leave, undo takes the newest away and redo brings those back with
  // their ids; a new line has a new id. So the rows to keep are one run, after
  // those whose lines left and before those undone since; each step costs
  // what it changes, however long the list.
  const auto kept = lines.empty() ? shown_.end() : std::lower_bound(shown_.begin(), shown_.end(), lines.front().id);
  const auto gone = std::size_t(std::distance(shown_.begin(), kept));
  if (gone == shown_.size()) {
    list_->clear();
    shown_.clear();
  } else if (gone > 0) {
    list_->model()->removeRows(0, int(gone));
    shown_.erase(shown_.begin(), shown_.begin() + std::ptrdiff_t(gone));
  }
  std::size_t same = std::min(shown_.size(), lines.size());
  while (same > 0 && shown_[same - 1] != lines[same - 1].id) --same;
  if (same < shown_.size()) {
    list_->model()->removeRows(int(same), int(shown_.size() - same));
    shown_.resize(same);
  }
  for (std::size_t k = same; k < lines.size(); ++k) {
    auto* item = new QListWidgetItem(toQString(lines[k].text));
    if (lines[k].seconds) item->setToolTip(QStringLiteral("Doppelklick: in das Eingabefeld"));
    list_->addItem(item);
    shown_.push_back(lines[k].id);
  }
  if (lines.size() > same) list_->scrollToBottom();
}

void HistoryWindow::placeBesideMainWindow() {
  const QRect main = mainWindow_->frameGeometry();
  const QScreen* screen = mainWindow_->screen();
  const QRect avail = screen ? screen->availableGeometry() : main;
  // Frame decorations of this window are not known before it is mapped; allow for the main window's.
  const QSize frame = main.size() - mainWindow_->size();
  const QRect at = besideFrame(avail, main, size() + frame, kMinWidth + frame.width(), kGap);
  resize(at.size() - frame);
  move(at.topLeft());
}

void HistoryWindow::clearConfirmation() {
  if (confirmed_.isValid()) list_->model()->setData(confirmed_, QVariant(), Qt::AccessibleDescriptionRole);
  confirmed_ = QPersistentModelIndex();
}

void HistoryWindow::copySelection() {
  QList<int> rows;
  for (const QListWidgetItem* item : list_->selectedItems()) rows.push_back(list_->row(item));
  if (rows.isEmpty()) return;
  std::sort(rows.begin(), rows.end());
  QStringList texts;
  for (int r : rows) texts.push_back(list_->item(r)->text());
  QGuiApplication::clipboard()->setText(texts.join(QLatin1Char('\n')));
}

void HistoryWindow::pasteCurrent() {
  const int row = list_->currentRow();
  if (row < 0) return;
  const auto& lines = logic_.history().lines();
  if (std::size_t(row) >= lines.size() || !lines[std::size_t(row)].seconds) return;
  // Confirmed with what the input field now shows, on screen and as the
  // focused row's description, which a screen reader speaks when it changes.
  // A value the input field cannot take is said to be refused, not confirmed.
  const QString confirmation = toQString(logic_.historyPaste(std::size_t(row)).spoken);
  status_->setText(confirmation);
  clearConfirmation();
  confirmed_ = list_->model()->index(row, 0);
  list_->item(row)->setData(Qt::AccessibleDescriptionRole, confirmation);
  QAccessibleEvent changed(list_, QAccessible::DescriptionChanged);
  changed.setChild(row);
  QAccessible::updateAccessibility(&changed);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  // Qt before 6.8 sends the change without the new text, and Orca 43 says
  // nothing: there it is announced as well.
  announce(*this, confirmation);
#endif
}

}  // namespace tivaro::shell
