// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window opens, for screens from too small to large and for a
// second screen beside the first.
#include "shell/window/placement.h"

#include <QTest>

#include "qt_test_main.h"

using tivaro::shell::besideFrame;
using tivaro::shell::framePosition;

// Checks the arithmetic that places windows on a screen: framePosition centres a frame in the
// available area, and besideFrame puts a second frame next to the first. Qt Test calls each _data
// method first and then runs its partner once per row, which fetches the columns by name and
// compares the result. Coordinates are those of the whole desktop, so a screen may begin at 1920
// or at -400. Every result must also lie on the given screen, whatever the row expects.
class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void position_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("expected");
    // The window: 420 x 553 with its menu bar; with this frame 422 x 578.
    const QMargins frame(1, 24, 1, 1);
    // The frame measures 420 + 1 + 1 = 422 by 553 + 24 + 1 = 578. Centring gives x = (640 - 422) /
    // 2 = 109, but (480 - 578) / 2 is negative, so y stays at the top edge.
    QTest::addRow("640x480: too low, title bar at the top") << QRect(0, 0, 640, 480) << frame << QPoint(109, 0);
    QTest::addRow("640x480 below a panel") << QRect(0, 28, 640, 452) << frame << QPoint(109, 28);
    QTest::addRow("800x600: centred") << QRect(0, 0, 800, 600) << frame << QPoint(189, 11);
    QTest::addRow("1024x768: centred") << QRect(0, 0, 1024, 768) << frame << QPoint(301, 95);
    QTest::addRow("1920x1080 above a panel") << QRect(0, 0, 1920, 1040) << frame << QPoint(749, 231);
    // The screen's own origin is added to the centring: 1920 + (1280 - 422) / 2 = 2349 and 200 +
    // (1024 - 578) / 2 = 423.
    QTest::addRow("second screen, right and lower") << QRect(1920, 200, 1280, 1024) << frame << QPoint(2349, 423);
    QTest::addRow("second screen, left, too small") << QRect(-400, 0, 400, 300) << frame << QPoint(-400, 0);
    // With empty margins the client size is centred by itself: (1024 - 420) / 2 = 302 and (768 -
    // 553) / 2 = 107 in whole pixels.
    QTest::addRow("frame not known yet") << QRect(0, 0, 1024, 768) << QMargins() << QPoint(302, 107);
  }
  void position() {
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, expected);
    const QSize client(420, 553);
    const QPoint at = framePosition(available, frame, client);
    QCOMPARE(at, expected);
    // Whatever the screen, the title bar's corner is on it.
    QVERIFY(available.contains(at));
  }

  // The history window beside the main window: 460 x 320 inside the same
  // frame as above, narrowed to no less than 320 wide, 8 pixels apart.
  void beside_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("expected");
    const QSize main(422, 578);
    // Centres without holding the frame at the top or left edge, so it is used only with areas of
    // at least 422 x 578; the smaller screens below give their rectangle directly.
    const auto centred = [&](const QRect& a) {
      return QRect(a.topLeft() + QPoint((a.width() - main.width()) / 2, (a.height() - main.height()) / 2), main);
    };
    const QRect fullHd(0, 0, 1920, 1040);
    QTest::addRow("1920: on the right") << fullHd << centred(fullHd) << QRect(1179, 231, 462, 345);
    // The right side is used up (1490 + 422 + 8 = 1920), so the frame goes to the left at 1490 - 8
    // - 462 = 1020.
    QTest::addRow("1920, main at the right edge: on the left")
        << fullHd << QRect(1490, 100, 422, 578) << QRect(1020, 100, 462, 345);
    QTest::addRow("1920, main at the left edge: on the right")
        << fullHd << QRect(0, 100, 422, 578) << QRect(430, 100, 462, 345);
    const QRect wide(0, 0, 1280, 1024);
    // Both sides offer 429 - 8 = 421 pixels, too few for 462. The right side wins the tie and the
    // width shrinks to 421.
    QTest::addRow("1280: narrowed to fit on the right") << wide << centred(wide) << QRect(859, 223, 421, 345);
    QTest::addRow("1280, main moved left: whole on the right")
        << wide << QRect(300, 223, 422, 578) << QRect(730, 223, 462, 345);
    QTest::addRow("1280, main moved right: whole on the left")
        << wide << QRect(600, 223, 422, 578) << QRect(130, 223, 462, 345);
    const QRect second(1920, 200, 1280, 1024);
    QTest::addRow("second screen beside the first") << second << centred(second) << QRect(2779, 423, 421, 345);
    const QRect xga(0, 0, 1024, 768);
    // Each side has 301 - 8 = 293 pixels, less than the minimum of 322. The frame takes that
    // minimum at 1024 - 322 = 702 and covers 21 pixels of the main window, which ends at 723.
    QTest::addRow("1024: least overlap at the right edge") << xga << centred(xga) << QRect(702, 95, 322, 345);
    const QRect svga(0, 0, 800, 600);
    QTest::addRow("800: least overlap at the right edge") << svga << centred(svga) << QRect(478, 11, 322, 345);
    const QRect low(0, 0, 800, 300);
    QTest::addRow("300 high: as high as the screen, at its top")
        << low << QRect(189, 0, 422, 578) << QRect(478, 0, 322, 300);
    const QRect tiny(-400, 0, 300, 250);
    QTest::addRow("screen narrower than the narrowest: the whole screen") << tiny << QRect(-400, 0, 422, 578) << tiny;
  }
  void beside() {
    QFETCH(QRect, available);
    QFETCH(QRect, main);
    QFETCH(QRect, expected);
    const QRect at = besideFrame(available, main, QSize(462, 345), 322, 8);
    QCOMPARE(at, expected);
    QVERIFY(available.contains(at));
    // Where either side has room for the narrowest window, it covers nothing.
    const int room = std::max(available.right() - main.right(), main.left() - available.left()) - 8;
    // Centred on 1280 the room is 421, so the gap is checked too; on 1024 it is 293 and some
    // overlap is accepted.
    if (room >= 322) QVERIFY(!at.intersects(main.adjusted(-8, 0, 8, 0)));
  }
};

TIVARO_QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
