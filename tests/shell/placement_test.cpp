// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window opens, for screens from too small to large and for a
// second screen beside the first.
#include "shell/window/placement.h"

#include <QTest>

#include "qt_test_main.h"

using tivaro::shell::framePosition;

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void position_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("expected");
    // The window: 420 x 553 with its menu bar; with this frame 422 x 578.
    const QMargins frame(1, 24, 1, 1);
    QTest::addRow("640x480: too low, title bar at the top") << QRect(0, 0, 640, 480) << frame << QPoint(109, 0);
    QTest::addRow("640x480 below a panel") << QRect(0, 28, 640, 452) << frame << QPoint(109, 28);
    QTest::addRow("800x600: centred") << QRect(0, 0, 800, 600) << frame << QPoint(189, 11);
    QTest::addRow("1024x768: centred") << QRect(0, 0, 1024, 768) << frame << QPoint(301, 95);
    QTest::addRow("1920x1080 above a panel") << QRect(0, 0, 1920, 1040) << frame << QPoint(749, 231);
    QTest::addRow("second screen, right and lower") << QRect(1920, 200, 1280, 1024) << frame << QPoint(2349, 423);
    QTest::addRow("second screen, left, too small") << QRect(-400, 0, 400, 300) << frame << QPoint(-400, 0);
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
};

TIVARO_QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
