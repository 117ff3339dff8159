#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QPointF>

namespace vrh::art {

// Bronze lit from above, bright at `from` and dark at `to`; `lit` warms it as if a fire glowed
// beside it.
QLinearGradient Bronze(QPointF from, QPointF to, bool lit = false);

// A domed bronze rivet head, lit from the upper left, with the small shadow it casts.
void PaintRivet(QPainter& painter, QPointF centre, double radius);

}  // namespace vrh::art
