#pragma once

#include <QImage>

#include "Plaque.h"

namespace vrh::art {

// The main window's background with every button face drawn in, and each button's highlight
// picture: the lit version of exactly its hover area, so that laid over the background at that
// area it lines up pixel for pixel.
class SkinPainter {
 public:
  SkinPainter();

  const QImage& Background() const { return m_background; }
  // Tag 1 to 9.
  QImage Hover(int tag) const;

 private:
  QImage Compose(int litTag) const;
  // How much of the lit picture shows at a point of the hover area: all of it over the face,
  // fading to none at the area's edge so the picture's border matches the background.
  static double LitShare(const QRect& hover, const QRectF& face, QPointF point);
  static Plaque PlaqueOf(int tag);

  QImage m_backdrop;
  QImage m_crest;
  QImage m_background;
};

}  // namespace vrh::art
