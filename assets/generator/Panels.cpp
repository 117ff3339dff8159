/*
 * Paints the status panel, the two progress bar pictures and the report window's buttons as
 * images. Status starts from a stone slab, darkens its rim with a radial vignette, draws a gold
 * divider and then a bronze frame with a bracket at each corner. Bar fills every pixel from noise,
 * emerald with a pale top for the full bar and dark grain for the empty one, then draws a sunken
 * channel's edges over it. ReportButton hands the drawing to a report-kind Plaque on a dark fill.
 */
#include "Panels.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "ImageFilters.h"
#include "Metal.h"
#include "Noise.h"
#include "Plaque.h"
#include "StoneTexture.h"

namespace vrh::art {

// inward holds the signs pointing into the panel from the corner, e.g. (-1, 1) at the top right,
// so the two 13 by 3 arms run along both edges from there.
void Panels::PaintCorner(QPainter& painter, QPointF corner, QPointF inward) {
  // A small bronze angle bracket holding the corner, with one rivet.
  const double arm = 13;
  const double width = 3;
  QPainterPath bracket;
  bracket.addRect(
      QRectF(corner, corner + QPointF(inward.x() * arm, inward.y() * width)).normalized());
  bracket.addRect(
      QRectF(corner, corner + QPointF(inward.x() * width, inward.y() * arm)).normalized());
  // Winding fill plus simplified() merges the two overlapping arms into one outline, so the pen
  // draws no line across their overlap.
  bracket.setFillRule(Qt::WindingFill);
  painter.setPen(QPen(QColor(30, 18, 8), 0.8));
  painter.setBrush(Bronze(corner, corner + QPointF(0, inward.y() * arm)));
  painter.drawPath(bracket.simplified());
  // The rivet sits 6.5 pixels in along both axes, inside the angle of the bracket.
  PaintRivet(painter, corner + QPointF(inward.x() * 6.5, inward.y() * 6.5), 2);
}

void Panels::PaintDivider(QPainter& painter, double y) {
  // The line fades to transparent at both ends, 40 pixels in from each side, and stops 10 pixels
  // either side of the centre to leave room for the diamond.
  const double centre = kStatusSize.width() / 2.0;
  QLinearGradient line(40, 0, kStatusSize.width() - 40, 0);
  line.setColorAt(0, QColor(190, 140, 70, 0));
  line.setColorAt(0.5, QColor(210, 160, 84, 170));
  line.setColorAt(1, QColor(190, 140, 70, 0));
  painter.setPen(QPen(QBrush(line), 1));
  painter.drawLine(QPointF(40, y), QPointF(centre - 10, y));
  painter.drawLine(QPointF(centre + 10, y), QPointF(kStatusSize.width() - 40, y));
  painter.setPen(QPen(QColor(40, 24, 10), 0.8));
  painter.setBrush(QColor(214, 170, 96));
  // A diamond 10 wide and 6 tall at the centre of the line.
  painter.drawPolygon(QPolygonF{QPointF(centre - 5, y), QPointF(centre, y - 3),
                                QPointF(centre + 5, y), QPointF(centre, y + 3)});
}

void Panels::PaintStatusFrame(QPainter& painter) {
  // Half-pixel offsets put one-pixel strokes on pixel centres so they stay sharp; the three
  // rectangles step inwards as a black outline, a 2-pixel bronze band and a dark inner line.
  const QRectF outer(0.5, 0.5, kStatusSize.width() - 1, kStatusSize.height() - 1);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(6, 5, 8), 1));
  painter.drawRect(outer);
  painter.setPen(QPen(QBrush(Bronze(QPointF(0, 0), QPointF(0, kStatusSize.height()))), 2));
  painter.drawRect(outer.adjusted(1.5, 1.5, -1.5, -1.5));
  painter.setPen(QPen(QColor(0, 0, 0, 170), 1));
  painter.drawRect(outer.adjusted(3, 3, -3, -3));
  const double right = kStatusSize.width();
  const double bottom = kStatusSize.height();
  PaintCorner(painter, QPointF(0, 0), QPointF(1, 1));
  PaintCorner(painter, QPointF(right, 0), QPointF(-1, 1));
  PaintCorner(painter, QPointF(0, bottom), QPointF(1, -1));
  PaintCorner(painter, QPointF(right, bottom), QPointF(-1, -1));
}

QImage Panels::Status() {
  // The slab is painted at the panel's full size; its fixed seed gives the same stone on every
  // run.
  QImage image =
      StoneTexture::Slab(kStatusSize, {QColor(30, 32, 42), QColor(34, 30, 40), 0.28, 24, 2001});
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Darker towards the rim, so the white lines in the middle read best.
  QRadialGradient vignette(QPointF(kStatusSize.width() / 2.0, kStatusSize.height() / 2.0),
                           kStatusSize.width() * 0.6);
  vignette.setColorAt(0, QColor(60, 70, 100, 40));
  vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
  vignette.setColorAt(1, QColor(0, 0, 0, 120));
  painter.setPen(Qt::NoPen);
  painter.setBrush(vignette);
  painter.drawRect(image.rect());
  // Passes 110 + 22 / 2 = 121, the centre row of where the bar lies on the panel.
  PaintDivider(painter, kBarOnStatus.y() + kBarSize.height() / 2.0);
  PaintStatusFrame(painter);
  return image;
}

QImage Panels::Bar(bool full) {
  QImage image(kBarSize, QImage::Format_RGB32);
  // Separate seeds give the full and empty bars different patterns.
  const Noise noise(full ? 3001 : 3002);
  const double height = kBarSize.height();
  for (int y = 0; y < kBarSize.height(); ++y) {
    for (int x = 0; x < kBarSize.width(); ++x) {
      // v is the row's centre as a share of the height, near 0 at the top and near 1 at the
      // bottom.
      const double v = (y + 0.5) / height;
      QColor color;
      if (full) {
        // Emerald light, brightest just above the middle, with slow swirls along the bar.
        const double swirl = noise.Fractal(x / 26.0 - y / 9.0, y / 7.0, 4) - 0.5;
        // A bell curve centred at v = 0.42: 1 there and about 0.37 at v = 0.04 or 0.80.
        const double body = std::exp(-std::pow((v - 0.42) / 0.38, 2));
        // swirl lies in [-0.5, 0.5], so the body's weight ranges from 0.55 to 1.15 times itself.
        color = Mixed(QColor(6, 52, 34), QColor(60, 200, 120), body * (0.85 + 0.6 * swirl));
        // The top 30% fades toward pale green: a mix of 0.55 at v = 0, shrinking to 0 at v = 0.3.
        if (v < 0.3) color = Mixed(color, QColor(200, 255, 214), (0.3 - v) / 0.3 * 0.55);
      } else {
        const double grain = noise.Fractal(x / 5.0, y / 5.0, 3) - 0.5;
        // Brightness rises toward the bottom, the factor going from about 1 at the top to 1.6 at
        // the bottom, give or take 0.125 of grain.
        color = Scaled(QColor(16, 17, 22), 1 + 0.25 * grain + 0.6 * v);
      }
      image.setPixel(x, y, color.rgb());
    }
  }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A sunken iron channel: shadow along the top inside, a bright lip along the bottom.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
  painter.drawLine(QPointF(0, 0.5), QPointF(kBarSize.width(), 0.5));
  // The second shadow row is fainter over the lit fill (alpha 60) than over the empty one (alpha
  // 120).
  painter.setPen(QPen(QColor(0, 0, 0, full ? 60 : 120), 1));
  painter.drawLine(QPointF(0, 1.5), QPointF(kBarSize.width(), 1.5));
  painter.setPen(QPen(QColor(200, 160, 96, 150), 1));
  painter.drawLine(QPointF(0, height - 0.5), QPointF(kBarSize.width(), height - 0.5));
  painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
  painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height));
  painter.drawLine(QPointF(kBarSize.width() - 0.5, 0), QPointF(kBarSize.width() - 0.5, height));
  return image;
}

QImage Panels::ReportButton(QSize size, const QString& caption, bool lit) {
  QImage image(size, QImage::Format_RGB32);
  // The fill shows only where the plaque leaves pixels uncovered.
  image.fill(QColor(20, 20, 26));
  QPainter painter(&image);
  Plaque(Plaque::Kind::kReport, QRectF(0, 0, size.width(), size.height()), caption)
      .Paint(painter, lit);
  return image;
}

}  // namespace vrh::art
