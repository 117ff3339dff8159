#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdint>

namespace vrh::art {

// How a stone surface looks: its colour, a second colour its weathering drifts towards, how
// strongly it varies and how large its grain is.
struct StoneLook {
  QColor base;
  QColor weathering;
  double contrast = 0.35;
  double grain = 40;  // pixels per lattice cell of the coarsest noise
  std::uint32_t seed = 1;
};

// Procedural stone, drawn pixel by pixel, lit from the upper left.
class StoneTexture {
 public:
  // An uncut slab: mottled, with faint cracks and specks.
  static QImage Slab(QSize size, const StoneLook& look);
  // Dressed blocks in running bond with dark mortar and worn, bevelled edges.
  static QImage Masonry(QSize size, const StoneLook& look, QSize block);

 private:
  // Brightness factor of the uncut surface at a point, about 1.
  static double Surface(const class Noise& noise, const StoneLook& look, int x, int y);
  static QRgb Tone(const StoneLook& look, const Noise& noise, int x, int y, double factor);
};

}  // namespace vrh::art
