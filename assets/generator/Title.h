#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace vrh::art {

// The game's name in gilded letters with a flourish beneath, centred on a point of its baseline.
class Title {
 public:
  static void Paint(QPainter& painter, QPointF baselineCentre, double pixelSize);
  // Gilds the letters of `text`, whose capitals run from `top` to `bottom`.
  static void PaintGilded(QPainter& painter, const QPainterPath& text, double top, double bottom);

 private:
  static void PaintFlourish(QPainter& painter, QPointF centre, double halfWidth);
};

}  // namespace vrh::art
