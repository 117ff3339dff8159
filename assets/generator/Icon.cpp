/*
 * Paints the 256-px desktop icon on a transparent premultiplied canvas, one layer over the next.
 * The layers are a blurred drop shadow, the bronze rim, an inset slate field with a lighting
 * gradient, a gilded V and three rivets. Shield draws the same outline shrunk by an inset, so the
 * rim and the field nest.
 */
#include "Icon.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ImageFilters.h"
#include "Metal.h"
#include "StoneTexture.h"
#include "Title.h"

namespace vrh::art {

// The inset pulls the sides and top in and raises the tip by 1.4 times as much; for inset 11 that
// gives left 41, right 215, top 33 and tip 226.6. The quadratic top reaches exactly `top` at the
// middle, and the straight sides always end at row 120.
QPainterPath Icon::Shield(double inset) {
  const double left = 30 + inset;
  const double right = kSize - 30 - inset;
  const double top = 22 + inset;
  const double tip = kSize - 14 - inset * 1.4;
  const double middle = kSize / 2.0;
  QPainterPath shield;
  shield.moveTo(left, top + 8);
  shield.quadTo(middle, top - 8, right, top + 8);
  shield.lineTo(right, 120);
  shield.cubicTo(right, 180, middle + 40, 215 - inset * 0.5, middle, tip);
  shield.cubicTo(middle - 40, 215 - inset * 0.5, left, 180, left, 120);
  shield.closeSubpath();
  return shield;
}

QImage Icon::Paint() {
  const QSize size(kSize, kSize);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath rim = Shield(0);
  const QPainterPath field = Shield(11);

  // The shadow is offset 5 px down and drawn first, so the rim covers all of it but the fringe.
  painter.drawImage(0, 0, Glow(ShapeMask(size, rim.translated(0, 5)), 8, QColor(0, 0, 0), 0.9));
  painter.setPen(QPen(QColor(30, 16, 6), 2));
  painter.setBrush(Bronze(QPointF(0, 20), QPointF(kSize, kSize)));
  painter.drawPath(rim);

  const QImage slate =
      StoneTexture::Slab(size, {QColor(34, 40, 66), QColor(40, 30, 60), 0.3, 30, 4001});
  painter.setPen(QPen(QColor(30, 16, 6), 2.5));
  painter.setBrush(QBrush(slate));
  painter.drawPath(field);
  // Bluish near (128, 100) and dark at radius 150, so the field darkens toward its edges.
  QRadialGradient light(QPointF(kSize / 2.0, 100), 150);
  light.setColorAt(0, QColor(120, 140, 220, 70));
  light.setColorAt(1, QColor(0, 0, 0, 130));
  painter.setPen(Qt::NoPen);
  painter.setBrush(light);
  painter.drawPath(field);

  QFont font("Liberation Serif");
  font.setBold(true);
  font.setPixelSize(170);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(font);
  const double baseline = 186;
  QPainterPath letter;
  // The letter is centred by half its advance on a baseline of 186.
  letter.addText(QPointF(kSize / 2.0 - metrics.horizontalAdvance("V") / 2, baseline), font, "V");
  Title::PaintGilded(painter, letter, baseline - metrics.capHeight(), baseline);

  for (const QPointF rivet :
       {QPointF(44, 36), QPointF(kSize - 44.0, 36), QPointF(kSize / 2.0, 24)}) {
    PaintRivet(painter, rivet, 4.5);
  }
  return image;
}

}  // namespace vrh::art
