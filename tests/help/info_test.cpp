// SPDX-License-Identifier: GPL-3.0-or-later
// The information window: shown modally with no owner, returns when closed.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "qt_test_main.h"
#include "shell/info/frminfo.h"

namespace {

// What the window looked like while it was open.
struct Seen {
  QString name, title;
  QSize client;
  Qt::WindowFlags flags;
  Qt::WindowModality modality = Qt::NonModal;
  bool owned = true;
  bool iconSet = false;
  struct Label {
    QString text;
    QRect geometry;
    QFont font;
    Qt::Alignment alignment;
    bool fits = false;
  };
  QMap<QString, Label> labels;
  bool blockedClickReachedOther = false;
};

void clickWindow(QWidget* w) { QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->rect().center()); }

Seen inspect(QWidget* w, QPushButton* other, QSignalSpy& otherClicks) {
  Seen s;
  s.name = w->objectName();
  s.title = w->windowTitle();
  s.client = w->size();
  s.flags = w->windowFlags();
  s.modality = w->windowModality();
  s.owned = w->parentWidget() != nullptr;
  s.iconSet = !w->windowIcon().isNull();
  for (QLabel* l : w->findChildren<QLabel*>()) {
    const QRect needed =
        l->fontMetrics().boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap, l->text());
    s.labels.insert(l->objectName(),
                    {l->text(), l->geometry(), l->font(), l->alignment(), l->contentsRect().contains(needed)});
  }
  // A click on another window of the program must not get through; sent to
  // its native window, the way the window system delivers it.
  clickWindow(other);
  s.blockedClickReachedOther = otherClicks.count() > 0;
  return s;
}

}  // namespace

class InfoTest : public QObject {
  Q_OBJECT
 private slots:
  void showsModallyAndReturnsWhenClosed() {
    QPushButton other(QStringLiteral("anderes Fenster"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QSignalSpy otherClicks(&other, &QPushButton::clicked);

    std::optional<Seen> seen;
    tivaro::testing::ExpectedModal expected;  // closed by the test itself
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      seen = inspect(w, &other, otherClicks);
      w->close();
    });
    tivaro::shell::showInfoModal();

    QVERIFY(seen);
    QCOMPARE(seen->name, QStringLiteral("frminfo"));
    QCOMPARE(seen->title, QStringLiteral("Info"));
    QCOMPARE(seen->client, QSize(4440 / 15, 2370 / 15));
    QCOMPARE(seen->modality, Qt::ApplicationModal);
    QVERIFY(!seen->owned);
    QVERIFY(seen->iconSet);
    QVERIFY(seen->flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(seen->flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(seen->flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!seen->blockedClickReachedOther);

    // Closed means gone, and the rest of the program takes input again.
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(w->objectName() != u"frminfo");
    clickWindow(&other);
    QCOMPARE(otherClicks.count(), 1);

    QCOMPARE(seen->labels.size(), 2);
    const auto name = seen->labels.value(QStringLiteral("lblname"));
    QCOMPARE(name.text, QStringLiteral("Tivaro"));
    QCOMPARE(name.geometry, QRect(1320 / 15, 480 / 15, 1695 / 15, 375 / 15));
    QVERIFY(name.alignment & Qt::AlignLeft);
    const auto notice = seen->labels.value(QStringLiteral("lblcopyright"));
    QCOMPARE(notice.geometry, QRect(360 / 15, 1080 / 15, 3615 / 15, 855 / 15));
    QVERIFY(notice.alignment & Qt::AlignHCenter);
    QVERIFY(notice.text.contains(QStringLiteral(TIVARO_VERSION)));
    for (const auto& l : {name, notice}) {
      QCOMPARE(l.font.family(), QStringLiteral("Arial"));
      QCOMPARE(l.font.pointSizeF(), 15.75);
      QVERIFY(!l.font.bold() && !l.font.italic());
      QVERIFY2(l.fits, qPrintable(l.text));  // nothing cut off at the window's font size
    }
  }

  // "Unloaded when closed": the next "Info" builds it again.
  void opensAgainAfterClosing() {
    int shown = 0;
    tivaro::testing::ExpectedModal expected;  // closed by the test itself
    for (int i = 0; i < 2; ++i) {
      QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == u"frminfo") {
          ++shown;
          w->close();
        }
      });
      tivaro::shell::showInfoModal();
    }
    QCOMPARE(shown, 2);
  }
};

TIVARO_QTEST_MAIN(InfoTest)
#include "info_test.moc"
