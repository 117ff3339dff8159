/*
 * Paints the game's name as a gilded title. Paint turns the name into one glyph path centred on
 * the baseline point, passes it to PaintGilded and then draws a flourish under it. PaintGilded
 * paints layers onto that same path, each covering the last: a wide warm glow, an offset dark
 * shadow, a dark outline, a vertical gold fill, and a pale stroke clipped to the letters. Its
 * sizes grow with the capital height, and each method restores the painter state it changed.
 */
#include "Title.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include "ImageFilters.h"

namespace vrh::art {

namespace {

constexpr auto kName = "Varnholt";

}  // namespace

void Title::PaintFlourish(QPainter& painter, QPointF centre, double halfWidth) {
  // The gradient fades to transparent at both ends, so the rule tapers out from a bright middle.
  QLinearGradient line(centre.x() - halfWidth, 0, centre.x() + halfWidth, 0);
  line.setColorAt(0, QColor(200, 150, 70, 0));
  line.setColorAt(0.5, QColor(226, 180, 96, 230));
  line.setColorAt(1, QColor(200, 150, 70, 0));
  painter.setPen(QPen(QBrush(line), 1.2));
  // The rule stops 9 px either side of the centre, leaving a gap round the diamond (which spans ±6
  // px). The dots at ±12 px sit on the rule itself.
  painter.drawLine(QPointF(centre.x() - halfWidth, centre.y()),
                   QPointF(centre.x() - 9, centre.y()));
  painter.drawLine(QPointF(centre.x() + 9, centre.y()),
                   QPointF(centre.x() + halfWidth, centre.y()));
  painter.setPen(QPen(QColor(50, 30, 10), 0.8));
  painter.setBrush(QColor(236, 196, 110));
  painter.drawPolygon(QPolygonF{centre + QPointF(-6, 0), centre + QPointF(0, -3.5),
                                centre + QPointF(6, 0), centre + QPointF(0, 3.5)});
  for (const double side : {-1.0, 1.0}) {
    painter.drawEllipse(centre + QPointF(side * 12, 0), 1.6, 1.6);
  }
}

void Title::PaintGilded(QPainter& painter, const QPainterPath& text, double top, double bottom) {
  const QSize canvas(painter.device()->width(), painter.device()->height());
  // Capitals 40 px tall give scale 1, so the glow spreads 14 px and the shadow shifts by (2, 3).
  // At 80 px these become 28 px and (4, 6).
  const double scale = (bottom - top) / 40;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawImage(
      0, 0,
      Glow(ShapeMask(canvas, text), static_cast<int>(14 * scale), QColor(255, 150, 60), 0.55));
  painter.drawImage(0, 0,
                    Glow(ShapeMask(canvas, text.translated(2 * scale, 3 * scale)),
                         static_cast<int>(4 * scale), QColor(0, 0, 0), 1.4));

  // The outline is drawn before the fill, so the fill hides its inner half. Only about 1.6 × scale
  // of dark edge stays visible.
  painter.setPen(QPen(QColor(34, 18, 6), 3.2 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(text);

  QLinearGradient gold(0, top, 0, bottom);
  gold.setColorAt(0, QColor(255, 246, 206));
  gold.setColorAt(0.42, QColor(238, 190, 96));
  gold.setColorAt(0.52, QColor(164, 104, 36));
  gold.setColorAt(0.78, QColor(214, 156, 70));
  gold.setColorAt(1, QColor(250, 214, 130));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gold);
  painter.drawPath(text);

  // A bright bevel along the upper inside edges of the letters.
  painter.setClipPath(text);
  painter.setPen(QPen(QColor(255, 252, 230, 150), 1.3 * scale));
  painter.setBrush(Qt::NoBrush);
  // Shifting the stroke down and right while clipping to the letters leaves its light line only
  // inside their upper-left edges.
  painter.drawPath(text.translated(0.8 * scale, 1.3 * scale));
  painter.restore();
}

void Title::Paint(QPainter& painter, QPointF baselineCentre, double pixelSize) {
  QFont font("Liberation Serif");
  font.setBold(true);
  font.setPixelSize(static_cast<int>(pixelSize));
  // The spacing is 6% of the pixel size, 2.4 px at 40 px. The width is measured with this same
  // font, so the centring includes it.
  font.setLetterSpacing(QFont::AbsoluteSpacing, pixelSize * 0.06);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(kName);
  QPainterPath text;
  text.addText(QPointF(baselineCentre.x() - width / 2, baselineCentre.y()), font, kName);
  // The gold gradient runs from cap height down to the baseline.
  PaintGilded(painter, text, baselineCentre.y() - metrics.capHeight(), baselineCentre.y());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The flourish sits 55% of the descent plus 4 px below the baseline. Its half-width of 56% of
  // the name makes it 12% wider than the text.
  PaintFlourish(painter,
                QPointF(baselineCentre.x(), baselineCentre.y() + metrics.descent() * 0.55 + 4),
                width * 0.56);
  painter.restore();
}

}  // namespace vrh::art
