/*
 * Paints the launcher's main-window scenery into a kWidth×kHeight RGB image, back to front, with
 * each layer covering the ones before it. Paint fixes the order. The sky and the mountain ranges
 * are written pixel by pixel, while the moon, castle, tower, banner, parapet, torch and frame are
 * drawn through an antialiased QPainter. Each painter is closed in its own scope before the next
 * pixel pass touches the image. The kRanges table is shared by PaintRange and PaintCastle, which
 * seats the castle on the middle ridge, and every Noise is built from a fixed seed.
 */
#include "Backdrop.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <QFontMetricsF>

#include "ImageFilters.h"
#include "Noise.h"
#include "ui/qt/LayoutToQt.h"
#include "StoneTexture.h"
#include "Title.h"

namespace vrh::art {

using layout::kButtons;
using layout::kMenuButtons;

namespace {

// One key of the sky's vertical gradient: the pixel row and the colour at that row.
struct SkyStop {
  double y;
  QColor color;
};

// Interpolates linearly between the two stops around row y. For y = 155, which lies between 110
// and 200, t = 0.5 and Mixed rounds the halfway colour to (32, 32, 64).
QColor SkyColor(double y) {
  static const std::array<SkyStop, 6> kStops{{{0, QColor(7, 10, 22)},
                                              {110, QColor(18, 23, 50)},
                                              {200, QColor(46, 40, 78)},
                                              {262, QColor(104, 60, 78)},
                                              {305, QColor(170, 94, 68)},
                                              {345, QColor(214, 142, 80)}}};
  // Rows above the first stop keep its colour.
  if (y <= kStops.front().y) return kStops.front().color;
  for (std::size_t i = 1; i < kStops.size(); ++i) {
    if (y <= kStops[i].y) {
      const double t = (y - kStops[i - 1].y) / (kStops[i].y - kStops[i - 1].y);
      return Mixed(kStops[i - 1].color, kStops[i].color, t);
    }
  }
  // Rows below 345 keep the last colour; PaintSky asks for up to y + 40, which is well past it.
  return kStops.back().color;
}

// Hermite easing: 0 at or below `from`, 1 at or above `to`, and an S-curve between them, so
// SmoothStep(150, 340, 245) is 0.5. `from` and `to` must differ.
double SmoothStep(double from, double to, double value) {
  const double t = std::clamp((value - from) / (to - from), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// One range of mountains: the height of its ridge along the window and its colour.
struct Range {
  // The row the ridge rests on where the noise is low; `height` is the most it rises above that
  // row, and `scale` is the number of pixels per noise unit along x.
  double base;
  double height;
  double scale;
  std::uint32_t seed;
  // `color` is the body of the range, and `rim` is the lighter line along its ridge.
  QColor color;
  QColor rim;
};

// Farthest first. Nearer ranges stand lower and darker, and PaintRange indexes this table, so the
// order matters.
const std::array<Range, 3> kRanges{{
    {292, 78, 80, 11, QColor(70, 56, 92), QColor(104, 78, 106)},
    {322, 58, 60, 23, QColor(40, 33, 56), QColor(84, 58, 72)},
    {350, 40, 95, 37, QColor(22, 20, 31), QColor(70, 48, 52)},
}};

// Noise below 0.25 leaves the ridge flat at base, and noise above 0.75 gives the full height; the
// power of 1.4 sharpens the peaks. For n = 0.5, peak is 0.5^1.4 ≈ 0.379, so range 0 tops out at
// 292 − 78·0.379 ≈ 262.4.
double RidgeY(const Range& range, double x) {
  // Built from the range's seed on every call, with the same formula PaintRange uses, which is how
  // PaintCastle finds the ridge it stands on.
  const Noise noise(range.seed);
  const double n = noise.Fractal(x / range.scale, 3.5, 5);
  const double peak = std::pow(std::clamp((n - 0.25) / 0.5, 0.0, 1.0), 1.4);
  return range.base - range.height * peak;
}

constexpr QColor kCastle(30, 25, 43);
// The x the castle's towers, windows and banner are laid out around.
constexpr int kCastleX = 492;

// Full-window textures line up with the window, because a texture brush tiles from the painter's
// origin.
void FillTextured(QPainter& painter, const QPainterPath& path, const QImage& texture) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(texture));
  painter.drawPath(path);
}

// A band of darkness over a shape, strongest at `to`.
void Shade(QPainter& painter, const QPainterPath& path, QPointF from, QPointF to, double alpha) {
  // Transparent at `from` and alpha·255 black at `to`; beyond the ends the gradient pads with its
  // end colours, and the fill stays inside `path`.
  QLinearGradient shade(from, to);
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(0, 0, 0, static_cast<int>(alpha * 255)));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawPath(path);
}

// The lighter top stone of a wall, jutting a little past its edge, with the shadow it casts.
void Coping(QPainter& painter, const QRectF& top, const QImage& texture) {
  // Shadow first, offset (1, 3), so the slab covers all of it except its lower right.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 90));
  painter.drawRect(top.translated(1, 3));
  painter.setBrush(QBrush(texture));
  painter.drawRect(top);
  // A faint warm line along the top edge and a dark one along the bottom make the slab read as
  // raised.
  painter.setBrush(QColor(255, 214, 170, 40));
  painter.drawRect(QRectF(top.left(), top.top(), top.width(), 1.5));
  painter.setBrush(QColor(0, 0, 0, 80));
  painter.drawRect(QRectF(top.left(), top.bottom() - 1.5, top.width(), 1.5));
}

}  // namespace

// Writes every pixel straight through scanLine, so the image must hold 32 bits per pixel; Paint
// passes Format_RGB32.
void Backdrop::PaintSky(QImage& image) {
  const Noise clouds(101);
  const Noise stars(202);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The sun has set behind the castle: the lower sky is warmest there.
      const double glow = std::exp(-std::pow((x - 470) / 260.0, 2)) * SmoothStep(150, 340, y);
      QColor sky = Mixed(SkyColor(y), SkyColor(y + 40), glow);
      // The noise is stretched far more along x than y, giving streaky bands. Cover is 0 wherever
      // c ≤ 0.5, fades in over rows 60–170 and never exceeds 0.75.
      const double c = clouds.Fractal(x / 150.0, y / 26.0, 5);
      const double cover = SmoothStep(0.5, 0.72, c) * SmoothStep(60, 170, y) * 0.75;
      const QColor cloud =
          Mixed(QColor(30, 26, 48), QColor(196, 112, 86), SmoothStep(120, 330, y + 60 * (c - 0.5)));
      sky = Mixed(sky, cloud, cover);
      const double star = stars.Hash(x, y);
      // Only hash values above 0.9972, and only rows above 240, become stars. With no cloud above
      // row 120, a value of 0.9986 gives shine 0.5 and a mix of 0.4375 toward white.
      if (star > 0.9972 && y < 240) {
        const double shine = (star - 0.9972) / 0.0028 * (1 - cover) * (1 - SmoothStep(120, 240, y));
        sky = Mixed(sky, QColor(230, 232, 255), 0.25 + 0.75 * shine * shine);
      }
      line[x] = sky.rgb();
    }
  }
}

// A soft halo of radius 70, then a 40×40 disc with radius 15 built pixel by pixel and drawn
// centred on the halo.
void Backdrop::PaintMoon(QPainter& painter) {
  const QPointF centre(300, 96);
  QRadialGradient halo(centre, 70);
  halo.setColorAt(0, QColor(210, 220, 255, 70));
  halo.setColorAt(0.3, QColor(160, 170, 230, 28));
  halo.setColorAt(1, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(halo);
  painter.drawEllipse(centre, 70, 70);

  QImage disc(40, 40, QImage::Format_ARGB32_Premultiplied);
  disc.fill(Qt::transparent);
  const Noise maria(303);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const double d = std::hypot(x - 19.5, y - 19.5);
      if (d > 15) continue;
      // The outermost pixel ring gets fractional alpha, which antialiases the rim; `shade` adds
      // noise for the maria and darkens by up to 15% toward the limb.
      const double edge = std::clamp(15 - d, 0.0, 1.0);
      const double shade = 0.82 + 0.3 * (maria.Fractal(x / 7.0, y / 7.0, 3) - 0.5) - 0.15 * d / 15;
      const QColor lit = Scaled(QColor(236, 234, 222), shade);
      // The disc is premultiplied, so setPixel needs premultiplied values.
      disc.setPixel(
          x, y,
          qPremultiply(qRgba(lit.red(), lit.green(), lit.blue(), static_cast<int>(edge * 255))));
    }
  }
  painter.drawImage(centre - QPointF(20, 20), disc);
}

// Blends each column from its ridge row down to the bottom over whatever is already there, so
// ranges must be painted far to near. `index` must be 0, 1 or 2.
void Backdrop::PaintRange(QImage& image, int index) {
  const Noise haze(404);
  const Range& range = kRanges[static_cast<std::size_t>(index)];
  {
    for (int x = 0; x < image.width(); ++x) {
      const double ridge = RidgeY(range, x);
      for (int y = std::max(0, static_cast<int>(ridge)); y < image.height(); ++y) {
        const double depth = y - ridge;
        // Antialiases the ridge: for ridge 262.4, row 262 has depth −0.4 and gets coverage 0.6,
        // and every deeper row is fully covered.
        const double coverage = std::clamp(depth + 1, 0.0, 1.0);
        QColor rock = Scaled(range.color, 0.9 + 0.25 * (haze.Fractal(x / 18.0, y / 9.0, 4) - 0.5));
        // The rim colour gives way to the body over the first 2.5 rows below the ridge.
        rock = Mixed(range.rim, rock, SmoothStep(0, 2.5, depth));
        // Mist gathers in the valleys at the foot of each range.
        const double mist = SmoothStep(range.base - 30, range.base + 8, y) *
                            (0.35 + 0.4 * haze.Fractal(x / 60.0 + range.seed, y / 12.0, 3));
        rock = Mixed(rock, QColor(120, 90, 120), mist * 0.45);
        image.setPixel(x, y, Mixed(QColor(image.pixel(x, y)), rock, coverage).rgb());
      }
    }
  }
}

void Backdrop::PaintCastle(QPainter& painter) {
  const Range& hill = kRanges[1];
  // Four rows below range 1's ridge, so the castle sinks into the hill. Paint draws it before
  // range 2, which can then cover its foot.
  const double ground = RidgeY(hill, kCastleX) + 4;
  QPainterPath castle;
  // Each tower's rectangle runs 14 rows below ground to hide its base. A roof is a cone 1.5 times
  // the tower's width in height, overhanging by 1.5 on each side; otherwise the top gets merlons
  // 1.8 wide every 3 px.
  const auto tower = [&](double left, double width, double height, bool roof) {
    castle.addRect(QRectF(left, ground - height, width, height + 14));
    if (roof) {
      QPolygonF cone;
      cone << QPointF(left - 1.5, ground - height)
           << QPointF(left + width / 2, ground - height - width * 1.5)
           << QPointF(left + width + 1.5, ground - height);
      castle.addPolygon(cone);
    } else {
      for (double m = left; m < left + width - 1; m += 3)
        castle.addRect(QRectF(m, ground - height - 2.5, 1.8, 2.5));
    }
  };
  tower(kCastleX - 34, 48, 16, false);
  tower(kCastleX - 38, 8, 27, true);
  tower(kCastleX - 8, 12, 40, true);
  tower(kCastleX + 12, 7, 24, false);
  tower(kCastleX + 20, 7, 30, true);
  castle.addRect(QRectF(kCastleX + 4, ground - 64, 1, 10));  // the banner pole
  // The towers overlap, and under the default odd-even fill the overlaps would be cut out as
  // holes.
  castle.setFillRule(Qt::WindingFill);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kCastle);
  painter.drawPath(castle);
  painter.setBrush(QColor(150, 40, 36));
  painter.drawPolygon(QPolygonF{QPointF(kCastleX + 5, ground - 64),
                                QPointF(kCastleX + 12, ground - 61.5),
                                QPointF(kCastleX + 5, ground - 59)});

  // Each window gets a soft orange glow of radius 5 behind a 1.2×2.2 lit pane.
  const std::array<QPointF, 6> windows{{{kCastleX - 3.5, ground - 30},
                                        {kCastleX - 0.5, ground - 30},
                                        {kCastleX - 25.0, ground - 9},
                                        {kCastleX - 35.0, ground - 17},
                                        {kCastleX + 22.5, ground - 20},
                                        {kCastleX + 13.5, ground - 12}}};
  for (const QPointF& window : windows) {
    QRadialGradient light(window + QPointF(0.5, 1), 5);
    light.setColorAt(0, QColor(255, 190, 90, 120));
    light.setColorAt(1, QColor(255, 150, 60, 0));
    painter.setBrush(light);
    painter.drawEllipse(window + QPointF(0.5, 1), 5, 5);
    painter.setBrush(QColor(255, 214, 130));
    painter.drawRect(QRectF(window, QSizeF(1.2, 2.2)));
  }
}

// A closed polygon down the left side: from (0, 0), four points per stone course, then back to x =
// 0 at kParapetTop. Courses continue while their top is above kParapetTop, so the last one reaches
// past it, where the parapet drawn later covers it.
QPainterPath Backdrop::TowerOutline() {
  // A ruined wall: each course of stones breaks off at its own place, a few pixels right of the
  // menu plaques it carries, so the menu steps down and in like the wall's broken edge.
  const Noise noise(909);
  QPolygonF outline;
  outline << QPointF(0, 0);
  for (int course = 0; course * kCourse < kParapetTop; ++course) {
    const int top = course * kCourse;
    const int bottom = top + kCourse;
    // The base width narrows by 0.2 px per row below row 246; at top = 304 it is 96 − 58·0.2 =
    // 84.4.
    double need = 96 - std::max(0, top - 246) * 0.2;
    for (int i = 0; i < kMenuButtons; ++i) {
      const QRect hover = ui::AreaOf(kButtons[static_cast<std::size_t>(i)].hoverArea);
      // Any button whose hover area, widened by 4 rows, overlaps this course pushes the edge to 8
      // px past its right side.
      if (hover.top() - 4 < bottom && hover.bottom() + 4 > top)
        need = std::max(need, hover.right() + 8.0);
    }
    const QRect first = ui::AreaOf(kButtons[0].hoverArea);
    // Courses above the first button take its width outright, replacing everything computed above.
    if (top < first.top()) need = first.right() + 8.0;
    // Each course juts out by a whole number of pixels from the hash, so neighbouring courses
    // break off at different places.
    const double edge = need + std::floor(noise.Hash(course, 1) * 14);
    const double chip = 1 + noise.Hash(course, 2) * 3;
    // The top corner is chipped in by 1–4 px, the outer face leans slightly, and the bottom corner
    // steps in by 1.5 px.
    outline << QPointF(edge - chip, top) << QPointF(edge, top + chip)
            << QPointF(edge + noise.Hash(course, 3) - 0.5, bottom - 1.5)
            << QPointF(edge - 1.5, bottom);
  }
  outline << QPointF(0, kParapetTop);
  QPainterPath path;
  path.addPolygon(outline);
  path.closeSubpath();
  return path;
}

void Backdrop::PaintTower(QPainter& painter) {
  const StoneLook look{QColor(78, 70, 64), QColor(64, 66, 58), 0.3, 36, 505};
  // The course height kCourse matches the outline's steps, so stone joints line up with the broken
  // edge.
  const QImage masonry = StoneTexture::Masonry({kWidth, kHeight}, look, {44, kCourse});
  const QPainterPath outline = TowerOutline();

  // The tower's shadow falls a little onto the sky beside it.
  painter.drawImage(
      0, 0, Glow(ShapeMask({kWidth, kHeight}, outline.translated(3, 2)), 8, QColor(0, 0, 0), 0.7));

  FillTextured(painter, outline, masonry);
  // Darkens toward the parapet below and, from x = 110, toward the window's left edge.
  Shade(painter, outline, QPointF(0, 60), QPointF(0, kParapetTop), 0.5);
  Shade(painter, outline, QPointF(110, 0), QPointF(0, 0), 0.35);
  // Moonlight catches the broken edge.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(170, 180, 220, 70), 1.5));
  // Shifted half a pen width left, so most of the pale stroke lies on the stone side of the edge.
  painter.drawPath(outline.translated(-0.75, 0));
}

void Backdrop::PaintParapet(QPainter& painter) {
  const StoneLook look{QColor(70, 63, 58), QColor(60, 60, 54), 0.28, 40, 707};
  const QImage masonry = StoneTexture::Masonry({kWidth, kHeight}, look, {52, 22});
  const QImage cap = StoneTexture::Slab(
      {kWidth, kHeight}, {QColor(118, 108, 96), QColor(104, 100, 90), 0.25, 20, 808});
  constexpr int kMerlon = 50;
  constexpr int kCrenel = 26;
  constexpr int kMerlonHeight = 22;

  QPainterPath wall;
  wall.addRect(QRectF(0, kParapetTop, kWidth, kHeight - kParapetTop));
  // Merlons 50 wide, with 26-px gaps, start at x = 262: 262, 338, 414, 490 and 566, the last
  // clipped at 600. Each one is 1 row taller so it overlaps the wall below.
  for (int x = 262; x < kWidth; x += kMerlon + kCrenel) {
    wall.addRect(QRectF(x, kParapetTop - kMerlonHeight, kMerlon, kMerlonHeight + 1));
  }
  wall.setFillRule(Qt::WindingFill);
  // Winding fill plus simplified() merges the merlons and the wall into one outline, so the shadow
  // and shade treat them as a single shape.
  wall = wall.simplified();

  // Shifted up by 3, so the shadow shows on the sky above the merlons.
  painter.drawImage(
      0, 0, Glow(ShapeMask({kWidth, kHeight}, wall.translated(0, -3)), 7, QColor(0, 0, 0), 0.6));

  FillTextured(painter, wall, masonry);
  Shade(painter, wall, QPointF(0, kParapetTop - 20), QPointF(0, kHeight), 0.6);
  // The inner face where the window writes its labels stays dark and even.
  QLinearGradient calm(0, 360, 0, 404);
  calm.setColorAt(0, QColor(10, 8, 12, 0));
  calm.setColorAt(0.3, QColor(10, 8, 12, 95));
  calm.setColorAt(0.7, QColor(10, 8, 12, 95));
  calm.setColorAt(1, QColor(10, 8, 12, 0));
  painter.setBrush(calm);
  painter.drawRect(QRectF(0, 360, kWidth, 44));

  // The wall-top coping runs to x = 266, under the first merlon's cap. Merlon caps are 2 px wider
  // on each side, and each gap gets a cap except past the last merlon; the cap after x = 490 spans
  // 540–566.
  Coping(painter, QRectF(0, kParapetTop - 3, 266, 7), cap);
  for (int x = 262; x < kWidth; x += kMerlon + kCrenel) {
    Coping(painter, QRectF(x - 2, kParapetTop - kMerlonHeight - 3, kMerlon + 4, 7), cap);
    if (x + kMerlon + kCrenel < kWidth) {
      Coping(painter, QRectF(x + kMerlon, kParapetTop - 3, kCrenel, 7), cap);
    }
  }
}

void Backdrop::PaintBanner(QPainter& painter) {
  // The cloth is a rectangle with a V cut 14 rows into its bottom edge at kMiddle.
  constexpr double kLeft = 16;
  constexpr double kRight = 72;
  constexpr double kTop = 256;
  constexpr double kBottom = 334;
  constexpr double kMiddle = (kLeft + kRight) / 2;
  QPainterPath cloth;
  cloth.moveTo(kLeft, kTop);
  cloth.lineTo(kRight, kTop);
  cloth.lineTo(kRight, kBottom);
  cloth.lineTo(kMiddle, kBottom - 14);
  cloth.lineTo(kLeft, kBottom);
  cloth.closeSubpath();

  painter.drawImage(
      0, 0, Glow(ShapeMask({kWidth, kHeight}, cloth.translated(3, 3)), 5, QColor(0, 0, 0), 0.9));
  // Woven crimson with soft vertical folds.
  const Noise weave(1111);
  // Window-sized, so as a brush its pixels land at window coordinates; only the banner's rectangle
  // is filled.
  QImage fabric(kWidth, kHeight, QImage::Format_RGB32);
  fabric.fill(Qt::black);
  for (int y = static_cast<int>(kTop); y <= static_cast<int>(kBottom); ++y) {
    for (int x = static_cast<int>(kLeft); x <= static_cast<int>(kRight); ++x) {
      // Three half-periods of sine across the width give the folds; at x = 16 the value is 0.78 +
      // 0.22·sin 0.6 ≈ 0.904. `fall` darkens by up to 35% toward the bottom.
      const double fold =
          0.78 + 0.22 * std::sin((x - kLeft) / (kRight - kLeft) * 3 * std::numbers::pi + 0.6);
      const double thread = 0.93 + 0.14 * (weave.Fractal(x / 1.5, y / 6.0, 2) - 0.5);
      const double fall = 1 - 0.35 * (y - kTop) / (kBottom - kTop);
      fabric.setPixel(x, y, Scaled(QColor(150, 24, 28), fold * thread * fall).rgb());
    }
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(fabric));
  painter.drawPath(cloth);

  QPainterPath hem;
  hem.addPath(cloth);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(212, 166, 84), 1.6));
  painter.save();
  // Clipping to the cloth keeps only the inner half of the 1.6-px hem stroke, so the gold never
  // spills past the edge.
  painter.setClipPath(cloth);
  painter.drawPath(hem.translated(0, 0));
  painter.setPen(QPen(QColor(212, 166, 84, 160), 1));
  QPainterPath inner;
  inner.moveTo(kLeft + 4, kTop + 4);
  inner.lineTo(kRight - 4, kTop + 4);
  inner.lineTo(kRight - 4, kBottom - 6);
  // The inner line follows the outline 4 px inside it, with the notch point 5 rows higher.
  inner.lineTo(kMiddle, kBottom - 19);
  inner.lineTo(kLeft + 4, kBottom - 6);
  inner.closeSubpath();
  painter.drawPath(inner);
  painter.restore();

  QFont font("Liberation Serif");
  font.setBold(true);
  font.setPixelSize(34);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(font);
  const double baseline = kTop + 42;
  QPainterPath letter;
  // Centred on kMiddle by half its advance, with the cap top and baseline passed to PaintGilded.
  letter.addText(QPointF(kMiddle - metrics.horizontalAdvance("V") / 2, baseline), font, "V");
  Title::PaintGilded(painter, letter, baseline - metrics.capHeight(), baseline);

  // The iron pole it hangs from, with knobs at its ends.
  QLinearGradient iron(0, kTop - 4, 0, kTop + 1);
  iron.setColorAt(0, QColor(150, 150, 160));
  iron.setColorAt(1, QColor(30, 30, 36));
  painter.setPen(QPen(QColor(10, 10, 12), 0.8));
  painter.setBrush(iron);
  // The pole overhangs the cloth by 6 px on each side, with knobs centred 7 px out.
  painter.drawRoundedRect(QRectF(kLeft - 6, kTop - 4, kRight - kLeft + 12, 4.5), 2, 2);
  for (const double x : {kLeft - 7, kRight + 7}) painter.drawEllipse(QPointF(x, kTop - 1.8), 3, 3);
}

void Backdrop::PaintTorch(QPainter& painter, QPointF flameBase) {
  // Warm light on the stones around it.
  QRadialGradient pool(flameBase + QPointF(0, -4), 95);
  pool.setColorAt(0, QColor(255, 160, 70, 150));
  pool.setColorAt(0.3, QColor(255, 120, 40, 60));
  pool.setColorAt(1, QColor(255, 100, 30, 0));
  painter.save();
  // Screen only brightens, so the stones keep their detail. The save and restore stop the
  // composition mode from reaching the sconce and the frame.
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.setPen(Qt::NoPen);
  painter.setBrush(pool);
  painter.drawEllipse(flameBase + QPointF(0, -4), 95, 95);
  painter.restore();

  // The iron sconce: a riveted plate on the wall and a curved arm up to the cup.
  QLinearGradient plate(flameBase + QPointF(0, 12), flameBase + QPointF(0, 30));
  plate.setColorAt(0, QColor(120, 84, 56));
  plate.setColorAt(1, QColor(34, 30, 30));
  painter.setPen(QPen(QColor(8, 8, 10), 0.8));
  painter.setBrush(plate);
  // All sconce geometry is relative to flameBase: the plate spans 14–29 below it, the rivets sit
  // at 17 and 26, the arm curves from 21 up to 6, and the cup spans 0–7.
  painter.drawRoundedRect(QRectF(flameBase.x() - 4, flameBase.y() + 14, 8, 15), 1.5, 1.5);
  painter.setBrush(QColor(150, 110, 70));
  painter.drawEllipse(flameBase + QPointF(0, 17), 1.2, 1.2);
  painter.drawEllipse(flameBase + QPointF(0, 26), 1.2, 1.2);
  QPainterPath arm;
  arm.moveTo(flameBase + QPointF(0, 21));
  arm.cubicTo(flameBase + QPointF(6, 18), flameBase + QPointF(4, 10), flameBase + QPointF(0, 6));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(20, 18, 18), 2.6, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(arm);
  painter.setPen(QPen(QColor(170, 110, 60, 160), 0.8));
  // A thin copper line, offset up and to the left, highlights the arm.
  painter.drawPath(arm.translated(-0.8, -0.4));
  QPainterPath cup;
  cup.moveTo(flameBase + QPointF(-6, 0));
  cup.lineTo(flameBase + QPointF(6, 0));
  cup.lineTo(flameBase + QPointF(3, 7));
  cup.lineTo(flameBase + QPointF(-3, 7));
  cup.closeSubpath();
  QLinearGradient metal(flameBase + QPointF(-6, 0), flameBase + QPointF(6, 0));
  metal.setColorAt(0, QColor(40, 36, 34));
  metal.setColorAt(0.4, QColor(150, 110, 70));
  metal.setColorAt(1, QColor(30, 26, 24));
  painter.setPen(QPen(QColor(8, 8, 10), 0.8));
  painter.setBrush(metal);
  painter.drawPath(cup);

  QPainterPath flame;
  flame.moveTo(flameBase + QPointF(-5, 0));
  flame.cubicTo(flameBase + QPointF(-7, -8), flameBase + QPointF(-2, -12),
                flameBase + QPointF(1, -22));
  flame.cubicTo(flameBase + QPointF(2, -14), flameBase + QPointF(7, -8), flameBase + QPointF(5, 0));
  flame.closeSubpath();
  // With strength 1.3, Glow's alpha reaches full opacity before the blurred mask does, so the core
  // of the glow saturates.
  painter.drawImage(0, 0, Glow(ShapeMask({kWidth, kHeight}, flame), 9, QColor(255, 150, 50), 1.3));
  QRadialGradient fire(flameBase + QPointF(0, -3), 20);
  fire.setColorAt(0, QColor(255, 255, 226));
  fire.setColorAt(0.3, QColor(255, 220, 110));
  fire.setColorAt(0.7, QColor(255, 130, 40));
  fire.setColorAt(1, QColor(200, 50, 20));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fire);
  painter.drawPath(flame);
}

void Backdrop::PaintFrame(QPainter& painter) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(4, 3, 6), 1));
  // Half-pixel coordinates put each 1-px antialiased line on exactly one pixel ring: dark outside,
  // bronze, then dark inside.
  painter.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));
  painter.setPen(QPen(QColor(132, 98, 52, 200), 1));
  painter.drawRect(QRectF(1.5, 1.5, kWidth - 3, kHeight - 3));
  painter.setPen(QPen(QColor(30, 20, 10, 220), 1));
  painter.drawRect(QRectF(2.5, 2.5, kWidth - 5, kHeight - 5));
}

QImage Backdrop::Paint() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  PaintSky(image);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintMoon(painter);
  }
  PaintRange(image, 0);
  PaintRange(image, 1);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintCastle(painter);
  }
  PaintRange(image, 2);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintTower(painter);
  PaintBanner(painter);
  PaintParapet(painter);
  // Row 381 is below kParapetTop, so the torch hangs on the parapet's face.
  PaintTorch(painter, QPointF(kTorchX, 381));
  PaintFrame(painter);
  return image;
}

}  // namespace vrh::art
