/*
 * Builds the main window's background and every button's highlight picture. The constructor paints
 * the backdrop and crest once, then composes the unlit background from them; m_backdrop and
 * m_crest are declared before m_background, so they exist when it is built. Compose copies the
 * backdrop and draws the title, the crest and every button's plaque, lighting at most one. Hover
 * composes the whole window with one button lit, then blends it into the background pixel by pixel
 * over the hover area, fully lit over the face and fading to the background at the area's edge.
 */
#include "SkinPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Backdrop.h"
#include "Icon.h"
#include "ImageFilters.h"
#include "ui/qt/LayoutToQt.h"
#include "Title.h"

namespace vrh::art {

namespace {

// The face lies inside both the click area and the highlight picture.
QRectF FaceOf(LauncherButton button) {
  const layout::Button& layout = layout::ButtonLayout(button);
  const QRectF area = ui::AreaOf(layout.buttonArea).intersected(ui::AreaOf(layout.hoverArea));
  // Play Game's face is inset 2 pixels from the shared area, the others 1.
  if (button == LauncherButton::kPlayGame) return area.adjusted(2, 2, -2, -2);
  return area.adjusted(1, 1, -1, -1);
}

double DistanceOutside(const QRectF& rect, QPointF point) {
  // Each max is zero inside the span and the distance past the nearer edge outside it, so hypot
  // measures to the nearest edge, or to the corner for diagonal points.
  const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
  const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
  return std::hypot(dx, dy);
}

}  // namespace

SkinPainter::SkinPainter()
    : m_backdrop(Backdrop::Paint()), m_crest(Icon::Paint()), m_background(Compose(std::nullopt)) {}

Plaque SkinPainter::PlaqueOf(LauncherButton button) {
  const Plaque::Kind kind = button == LauncherButton::kPlayGame ? Plaque::Kind::kPlay
                            : button == LauncherButton::kExit   ? Plaque::Kind::kExit
                                                                : Plaque::Kind::kMenu;
  return Plaque(kind, FaceOf(button), QString::fromLatin1(layout::ButtonLayout(button).caption));
}

QImage SkinPainter::Compose(std::optional<LauncherButton> lit) const {
  // A copy, so the stored backdrop stays unchanged for every later call.
  QImage image = m_backdrop.copy();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Title::Paint(painter, QPointF(436, 52), 60);
  // The game's crest on the tower, beside the first menu plaque.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Smooth transform matters whenever the crest's size differs from the 40 by 40 square it is
  // drawn into.
  painter.drawImage(QRectF(34, 15, 40, 40), m_crest);
  for (const layout::Button& button : layout::kButtons) {
    // Comparing with an empty optional is false, so composing without a lit button lights nothing.
    PlaqueOf(button.button).Paint(painter, button.button == lit);
  }
  return image;
}

double SkinPainter::LitShare(const QRect& hover, const QRectF& face, QPointF point) {
  // hover.right() + 1 because QRect's right and bottom are the last pixels inside, not one past
  // them.
  const double toEdge = std::min({point.x() - hover.left(), hover.right() + 1 - point.x(),
                                  point.y() - hover.top(), hover.bottom() + 1 - point.y()});
  const double toFace = DistanceOutside(face, point);
  if (toFace <= 0) return 1;
  // e.g. a point 2 pixels from the area's edge and 6 from the face gets 2 / 8 = 0.25 of the lit
  // picture.
  return std::clamp(toEdge / (toEdge + toFace), 0.0, 1.0);
}

QImage SkinPainter::Hover(LauncherButton button) const {
  const QRect hover = ui::AreaOf(layout::ButtonLayout(button).hoverArea);
  const QRectF face = FaceOf(button);
  // The whole window is lit and only the hover area is read, so glows spreading past the face come
  // out as in the full image.
  const QImage lit = Compose(button);
  QImage picture(hover.size(), QImage::Format_RGB32);
  for (int y = 0; y < hover.height(); ++y) {
    for (int x = 0; x < hover.width(); ++x) {
      const QPoint at = hover.topLeft() + QPoint(x, y);
      // Sampled at the pixel's centre.
      const double share = LitShare(hover, face, QPointF(at) + QPointF(0.5, 0.5));
      picture.setPixel(x, y,
                       Mixed(QColor(m_background.pixel(at)), QColor(lit.pixel(at)), share).rgb());
    }
  }
  return picture;
}

}  // namespace vrh::art
