/*
 * Draws one button face in layers: Paint runs shadow, halo, body, rim, rivets and caption in that
 * order, each painting over the last. The kind picks the texture, rim width and colour, corner
 * radius, font and rivet layout; lit adds a warm halo, a screen-blended glow on the body, and a
 * glow and brighter gradient on the letters. Glow images are masks the size of the painter's
 * device drawn at the origin, so they line up only on a device sharing the window's pixel grid.
 * The three stone textures are built once and shared by every plaque.
 */
#include "Plaque.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "ImageFilters.h"
#include "Metal.h"
#include "StoneTexture.h"

namespace vrh::art {

namespace {

// Size of all three stone textures; as a brush each one tiles beyond these bounds.
constexpr QSize kCanvas(600, 450);

// The mask takes the painter device's size, so glow images drawn at (0, 0) line up with the path.
QImage Mask(const QPainter& painter, const QPainterPath& path) {
  return ShapeMask(QSize(painter.device()->width(), painter.device()->height()), path);
}

const QImage& Slate() {
  // A function-local static, built on first use and kept for every later plaque; the seed fixes
  // its pattern.
  static const QImage slate =
      StoneTexture::Slab(kCanvas, {QColor(50, 52, 60), QColor(44, 50, 52), 0.3, 14, 1001});
  return slate;
}

const QImage& Enamel() {
  static const QImage enamel =
      StoneTexture::Slab(kCanvas, {QColor(118, 20, 22), QColor(96, 16, 30), 0.22, 10, 1002});
  return enamel;
}

const QImage& Iron() {
  static const QImage iron =
      StoneTexture::Slab(kCanvas, {QColor(58, 58, 62), QColor(64, 54, 48), 0.25, 8, 1003});
  return iron;
}

}  // namespace

QPainterPath Plaque::Outline() const {
  QPainterPath outline;
  // Corner radius: play 7, report 3, others 4 pixels.
  const double radius = m_kind == Kind::kPlay ? 7 : m_kind == Kind::kReport ? 3 : 4;
  outline.addRoundedRect(m_face, radius, radius);
  return outline;
}

QFont Plaque::CaptionFont() const {
  QFont font(m_kind == Kind::kReport ? "Liberation Sans" : "Liberation Serif");
  font.setBold(true);
  font.setHintingPreference(QFont::PreferNoHinting);
  if (m_kind == Kind::kReport) {
    // Tries 13, 12, 11 and 10 pixels, keeping the first that fits with 5 pixels spare each side;
    // if none fits the font stays at 10.
    for (int size = 13; size > 9; --size) {
      font.setPixelSize(size);
      if (QFontMetricsF(font).horizontalAdvance(m_caption) + 10 <= m_face.width()) break;
    }
    return font;
  }
  // One size for the whole menu, so the column reads as a set.
  font.setPixelSize(m_kind == Kind::kPlay ? 25 : m_kind == Kind::kExit ? 19 : 15);
  if (m_kind == Kind::kPlay) font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  return font;
}

bool Plaque::HasRoomForRivets() const {
  const double caption = QFontMetricsF(CaptionFont()).horizontalAdvance(m_caption);
  if (m_kind == Kind::kReport) return false;
  // Exit rivets sit in the corners, so they always fit; side rivets need the caption plus both
  // insets and 8 pixels, e.g. a 120-pixel play caption needs a face at least 150 wide.
  return m_kind == Kind::kExit || caption + 2 * RivetInset() + 8 <= m_face.width();
}

double Plaque::RivetInset() const {
  return m_kind == Kind::kPlay ? 11 : 5.5;
}

void Plaque::PaintShadow(QPainter& painter) const {
  // The shadow is the outline moved 1.5 right and 2.5 down, turned into a black Glow image.
  painter.drawImage(0, 0,
                    Glow(Mask(painter, Outline().translated(1.5, 2.5)), 5, QColor(0, 0, 0), 0.85));
}

void Plaque::PaintHalo(QPainter& painter) const {
  // Exit glows redder than the other kinds.
  const QColor warm = m_kind == Kind::kExit ? QColor(255, 110, 40) : QColor(255, 178, 70);
  painter.drawImage(0, 0, Glow(Mask(painter, Outline()), 6, warm, 1.4));
}

void Plaque::PaintBody(QPainter& painter, bool lit) const {
  const QImage& texture = m_kind == Kind::kPlay   ? Enamel()
                          : m_kind == Kind::kExit ? Iron()
                                                  : Slate();
  const QPainterPath outline = Outline();
  painter.setPen(Qt::NoPen);
  // A texture brush tiles from the painter's origin, not the face, so each plaque shows its own
  // part of the stone.
  painter.setBrush(QBrush(texture));
  painter.drawPath(outline);

  // Polished surface: a sheen at the top, depth at the bottom.
  QLinearGradient sheen(m_face.topLeft(), m_face.bottomLeft());
  sheen.setColorAt(0, QColor(255, 255, 255, 40));
  sheen.setColorAt(0.45, QColor(255, 255, 255, 6));
  sheen.setColorAt(1, QColor(0, 0, 0, 90));
  painter.setBrush(sheen);
  painter.drawPath(outline);

  if (lit) {
    // Radius 0.55 of the face width, so the glow spans the face and fades toward its ends.
    QRadialGradient fire(m_face.center(), m_face.width() * 0.55);
    const QColor core = m_kind == Kind::kPlay   ? QColor(255, 120, 40, 150)
                        : m_kind == Kind::kExit ? QColor(255, 90, 30, 55)
                                                : QColor(255, 170, 70, 64);
    fire.setColorAt(0, core);
    // The outer stop keeps the core colour at alpha 25, so even the face's ends warm slightly.
    fire.setColorAt(1, QColor(core.red(), core.green(), core.blue(), 25));
    painter.save();
    // Screen mode only lightens, so the texture keeps showing through the glow.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.setBrush(fire);
    painter.drawPath(outline);
    painter.restore();
  }
}

void Plaque::PaintRim(QPainter& painter, bool lit) const {
  // Rim widths: play 3, report 1.4, others 1.8.
  const double width = m_kind == Kind::kPlay ? 3 : m_kind == Kind::kReport ? 1.4 : 1.8;
  painter.setBrush(Qt::NoBrush);
  if (m_kind == Kind::kExit) {
    painter.setPen(QPen(lit ? QColor(210, 120, 70) : QColor(120, 120, 128), width));
  } else {
    painter.setPen(QPen(QBrush(Bronze(m_face.topLeft(), m_face.bottomLeft(), lit)), width));
  }
  // Moved in by half the pen width so the whole stroke lies inside the face.
  const QRectF inset = m_face.adjusted(width / 2, width / 2, -width / 2, -width / 2);
  const double radius = m_kind == Kind::kPlay ? 6 : m_kind == Kind::kReport ? 2.5 : 3.5;
  painter.drawRoundedRect(inset, radius, radius);
  // A fine dark line inside the rim sets the face into it.
  painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
  // Moved in by the rim's other half plus half a pixel so the 1-pixel line sits just inside the
  // rim, with a radius 1 smaller to follow its curve.
  painter.drawRoundedRect(
      inset.adjusted(width / 2 + 0.5, width / 2 + 0.5, -width / 2 - 0.5, -width / 2 - 0.5),
      radius - 1, radius - 1);
}

void Plaque::PaintRivets(QPainter& painter) const {
  if (!HasRoomForRivets()) return;
  const double inset = RivetInset();
  const double radius = m_kind == Kind::kPlay ? 3.2 : 2.1;
  std::vector<QPointF> rivets;
  if (m_kind == Kind::kExit) {
    // Exit gets four corner rivets, set one pixel nearer the top and bottom edges than the sides;
    // the other kinds get one at each end of the centre line.
    rivets = {m_face.topLeft() + QPointF(inset, inset - 1),
              m_face.topRight() + QPointF(-inset, inset - 1),
              m_face.bottomLeft() + QPointF(inset, 1 - inset),
              m_face.bottomRight() + QPointF(-inset, 1 - inset)};
  } else {
    rivets = {QPointF(m_face.left() + inset, m_face.center().y()),
              QPointF(m_face.right() - inset, m_face.center().y())};
  }
  for (const QPointF& rivet : rivets) PaintRivet(painter, rivet, radius);
}

void Plaque::PaintCaption(QPainter& painter, bool lit) const {
  const QFont font = CaptionFont();
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(m_caption);
  // Rounding puts the start and baseline on whole pixels; adding half of ascent minus descent to
  // the centre places the letters' visible middle on the face's middle.
  const QPointF origin(
      std::round(m_face.center().x() - width / 2),
      std::round(m_face.center().y() + (metrics.ascent() - metrics.descent()) / 2));
  QPainterPath text;
  text.addText(origin, font, m_caption);

  if (lit) {
    const QColor glow = m_kind == Kind::kExit ? QColor(255, 96, 30) : QColor(255, 190, 80);
    const bool small = m_kind == Kind::kReport;
    // Report captions get a smaller, weaker glow than the menu, play and exit ones.
    painter.drawImage(0, 0, Glow(Mask(painter, text), small ? 2 : 3, glow, small ? 0.6 : 1.1));
  }
  // Letters cut into the face: a dark rim above, a light one below.
  painter.setPen(Qt::NoPen);
  // The dark copy 0.8 up and the light copy 1 down stay visible only at the letter edges once the
  // gold is drawn over them.
  painter.setBrush(QColor(0, 0, 0, 170));
  painter.drawPath(text.translated(0, -0.8));
  painter.setBrush(QColor(255, 240, 200, lit ? 30 : 50));
  painter.drawPath(text.translated(0, 1));

  // The gradient runs from the top of the tallest letters down to the baseline.
  QLinearGradient gold(0, origin.y() - metrics.ascent(), 0, origin.y());
  if (m_kind == Kind::kExit && !lit) {
    gold.setColorAt(0, QColor(236, 236, 242));
    gold.setColorAt(1, QColor(150, 152, 166));
  } else if (m_kind == Kind::kExit) {
    gold.setColorAt(0, QColor(255, 248, 226));
    gold.setColorAt(1, QColor(255, 196, 120));
  } else if (lit) {
    gold.setColorAt(0, QColor(255, 255, 236));
    gold.setColorAt(1, QColor(255, 206, 110));
  } else {
    gold.setColorAt(0, QColor(250, 226, 160));
    gold.setColorAt(0.6, QColor(214, 164, 80));
    gold.setColorAt(1, QColor(170, 116, 50));
  }
  painter.setBrush(gold);
  painter.drawPath(text);
}

void Plaque::Paint(QPainter& painter, bool lit) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Report buttons fill their whole picture, leaving no room for a shadow outside the face.
  if (m_kind != Kind::kReport) PaintShadow(painter);
  // The halo comes before the body, so the body covers its middle and only the light around the
  // face remains.
  if (lit) PaintHalo(painter);
  PaintBody(painter, lit);
  PaintRim(painter, lit);
  PaintRivets(painter);
  PaintCaption(painter, lit);
  painter.restore();
}

}  // namespace vrh::art
