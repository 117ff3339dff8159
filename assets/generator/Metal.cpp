/*
 * Paints the bronze used for frames, rims and brackets: a three-stop linear gradient, warmer when
 * lit, and a rivet made of a dark offset ellipse for its shadow under a radial gradient for its
 * domed head.
 */
#include "Metal.h"

#include <QRadialGradient>

namespace vrh::art {

QLinearGradient Bronze(QPointF from, QPointF to, bool lit) {
  QLinearGradient bronze(from, to);
  bronze.setColorAt(0, lit ? QColor(255, 226, 150) : QColor(218, 174, 98));
  bronze.setColorAt(0.5, lit ? QColor(214, 150, 60) : QColor(148, 101, 46));
  bronze.setColorAt(1, lit ? QColor(150, 88, 30) : QColor(80, 50, 22));
  return bronze;
}

void PaintRivet(QPainter& painter, QPointF centre, double radius) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 140));
  // The shadow falls down and right of the head, a quarter and four tenths of a radius away.
  painter.drawEllipse(centre + QPointF(radius * 0.25, radius * 0.4), radius, radius);
  // The highlight's centre sits up and left of the head's centre, matching the light.
  QRadialGradient head(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.3);
  head.setColorAt(0, QColor(255, 236, 190));
  head.setColorAt(0.4, QColor(176, 130, 66));
  head.setColorAt(1, QColor(60, 38, 18));
  painter.setBrush(head);
  painter.drawEllipse(centre, radius, radius);
  painter.restore();
}

}  // namespace vrh::art
