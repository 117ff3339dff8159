#pragma once

#include <QImage>

#include <optional>

#include "Plaque.h"
#include "app/LauncherButton.h"

namespace vrh::art {

// The main window's background with every button face drawn in, and each button's highlight
// picture: the lit version of exactly its hover area, so that laid over the background at that
// area it lines up pixel for pixel.
class SkinPainter {
 public:
  SkinPainter();

  const QImage& Background() const { return m_background; }
  QImage Hover(LauncherButton button) const;

 private:
  // The background with the lit button's face lit, if any.
  QImage Compose(std::optional<LauncherButton> lit) const;
  // How much of the lit picture shows at a point of the hover area: all of it over the face,
  // fading to none at the area's edge so the picture's border matches the background.
  static double LitShare(const QRect& hover, const QRectF& face, QPointF point);
  static Plaque PlaqueOf(LauncherButton button);

  QImage m_backdrop;
  QImage m_crest;
  QImage m_background;
};

}  // namespace vrh::art
