// SPDX-License-Identifier: GPL-3.0-or-later
#include "icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QtMath>
#include <utility>

namespace tivaro::shell {
namespace {

using PaintFn = void (*)(QPainter&, const QRectF&, const QColor& ink, const QColor& accent);

// Where the ink comes from: the clock is a picture with its own colours; the
// arrow is black unless the theme's button text is light (a dark theme), where
// black would vanish on the button.
enum class Ink { Black, ButtonText };

// Sizes offered to the window system: X11 paints all of them into _NET_WM_ICON
// before the window first shows, so stop at 64 (32 at twice the density);
// larger pixmaps are still painted on request (the menu icons of the install).
const QList<QSize> kOfferedSizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};

// Paints its picture at the exact device size of each request instead of
// scaling one bitmap, so hour marks and arrow edges land on whole pixels.
class PaintedIconEngine final : public QIconEngine {
 public:
  PaintedIconEngine(PaintFn fn, Ink ink, QString key) : fn_(fn), ink_(ink), key_(std::move(key)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    // Keep the picture square and centred in whatever rectangle we get.
    const int side = qMin(rect.width(), rect.height());
    QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (mode == QIcon::Disabled) painter->setOpacity(0.35);
    QColor ink(Qt::black);
    if (ink_ == Ink::ButtonText) {
      const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText);
      if (text.lightness() > 128) ink = text;
    }
    fn_(*painter, square, ink, mode == QIcon::Disabled ? ink : QColor(0xd0, 0x10, 0x10));
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    const QSize device = (QSizeF(size) * scale).toSize();
    if (device.isEmpty()) return {};
    QPixmap pm(device);
    pm.fill(Qt::transparent);
    {
      QPainter p(&pm);
      paint(&p, QRect(QPoint(0, 0), device), mode, state);
    }
    pm.setDevicePixelRatio(scale);
    return pm;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return kOfferedSizes; }
  QString key() const override { return key_; }
  QIconEngine* clone() const override { return new PaintedIconEngine(fn_, ink_, key_); }
  bool isNull() override { return false; }

 private:
  PaintFn fn_;
  Ink ink_;
  QString key_;
};

void paintClock(QPainter& p, const QRectF& area, const QColor& ink, const QColor& accent) {
  const qreal s = area.width();
  const QPointF c = area.center();
  // The rim stays at least 2 px wide so the face reads as a clock at 16 px.
  const qreal rim = qMax<qreal>(2.0, s * 0.10);
  const qreal outer = s / 2.0 - qMax<qreal>(0.5, s * 0.02);
  const qreal dial = outer - rim;

  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawEllipse(c, outer, outer);
  p.setBrush(Qt::white);
  p.drawEllipse(c, dial, dial);

  // Hour marks: twelve at larger sizes, the four quarters at small ones.
  const bool small = s < 24;
  const int step = small ? 3 : 1;
  for (int h = 0; h < 12; h += step) {
    const qreal a = qDegreesToRadians(h * 30.0);
    const bool quarter = h % 3 == 0;
    const qreal len = dial * (quarter ? 0.22 : 0.13);
    const qreal w = qMax<qreal>(1.0, s * (quarter ? 0.06 : 0.035));
    const QPointF dir(qSin(a), -qCos(a));
    QPen pen(ink, w, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(c + dir * (dial - len - s * 0.02), c + dir * (dial - s * 0.02));
  }

  auto hand = [&](qreal degrees, qreal length, qreal width, const QColor& color) {
    const qreal a = qDegreesToRadians(degrees);
    const QPointF dir(qSin(a), -qCos(a));
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - dir * (length * 0.12), c + dir * length);
  };
  // Ten past ten: the hands frame the face and never cover each other.
  hand(-55.0, dial * 0.52, qMax<qreal>(1.5, s * 0.085), ink);
  hand(60.0, dial * 0.78, qMax<qreal>(1.2, s * 0.06), ink);
  hand(160.0, dial * 0.84, qMax<qreal>(1.0, s * 0.03), accent);

  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawEllipse(c, qMax<qreal>(1.0, s * 0.05), qMax<qreal>(1.0, s * 0.05));
}

void paintBackArrow(QPainter& p, const QRectF& area, const QColor& ink, const QColor&) {
  const qreal s = area.width();
  const qreal left = area.left() + s * 0.08, right = area.right() - s * 0.08;
  const qreal cy = area.center().y();
  const qreal headLen = s * 0.38, headHalf = s * 0.30, shaftHalf = s * 0.11;

  QPainterPath arrow;
  arrow.moveTo(left, cy);
  arrow.lineTo(left + headLen, cy - headHalf);
  arrow.lineTo(left + headLen, cy - shaftHalf);
  arrow.lineTo(right, cy - shaftHalf);
  arrow.lineTo(right, cy + shaftHalf);
  arrow.lineTo(left + headLen, cy + shaftHalf);
  arrow.lineTo(left + headLen, cy + headHalf);
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(arrow);
}

}  // namespace

QIcon clockIcon() { return QIcon(new PaintedIconEngine(paintClock, Ink::Black, QStringLiteral("tivaro-clock"))); }

QIcon backArrowIcon() {
  return QIcon(new PaintedIconEngine(paintBackArrow, Ink::ButtonText, QStringLiteral("tivaro-back-arrow")));
}

}  // namespace tivaro::shell
