/*
 * Generates stone pictures from noise. Surface gives each pixel a brightness factor from coarse
 * mottling, fine grain, ridged cracks and rare light and dark specks; Tone mixes the base colour
 * toward the weathering colour by a slow noise drift and scales it by that factor. Slab applies
 * both to every pixel; Masonry first lays staggered blocks with wandering joints, darkens the
 * joints, varies each block and bevels its edges before toning. The look's seed makes the same
 * picture on every run.
 */
#include "StoneTexture.h"

#include <algorithm>
#include <cmath>

#include "ImageFilters.h"
#include "Noise.h"

namespace vrh::art {

double StoneTexture::Surface(const Noise& noise, const StoneLook& look, int x, int y) {
  // grain sets the mottle's scale in pixels per noise cell.
  const double mottle = noise.Fractal(x / look.grain, y / look.grain, 5) - 0.5;
  const double fine = noise.Fractal(x / 2.3 + 500, y / 2.3, 2) - 0.5;
  const double crack = noise.Ridged(x / (look.grain * 1.7) + 90, y / (look.grain * 1.3), 4);
  const double speck = noise.Hash(x, y);
  double factor = 1 + look.contrast * (1.6 * mottle + 0.55 * fine);
  // Only crack values above 0.7 darken, by up to 0.22 at the ridge's peak of 1.
  factor -= 0.22 * std::max(0.0, crack - 0.7) / 0.3;
  // About 0.8% of pixels get a light speck and 0.6% a dark one.
  if (speck > 0.992) factor += 0.18;
  if (speck < 0.006) factor -= 0.2;
  return factor;
}

QRgb StoneTexture::Tone(const StoneLook& look, const Noise& noise, int x, int y, double factor) {
  const double drift =
      std::clamp((noise.Fractal(x / 90.0 + 300, y / 70.0, 3) - 0.35) * 2.2, 0.0, 1.0);
  // The factor is clamped at 0 so deep cracks and joints never pass a negative scale.
  const QColor color = Scaled(Mixed(look.base, look.weathering, drift), std::max(0.0, factor));
  return color.rgb();
}

QImage StoneTexture::Slab(QSize size, const StoneLook& look) {
  const Noise noise(look.seed);
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    // Writing scan lines directly works because Format_RGB32 stores one QRgb per pixel.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x)
      line[x] = Tone(look, noise, x, y, Surface(noise, look, x, y));
  }
  return image;
}

QImage StoneTexture::Masonry(QSize size, const StoneLook& look, QSize block) {
  const Noise noise(look.seed);
  // A second generator seeded from the first, so the joints' wobble does not follow the surface
  // pattern.
  const Noise wear(look.seed * 7919 + 13);
  const double bw = block.width();
  const double bh = block.height();
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      // Worn edges: the joints wander a little around their straight lines.
      const double wx = x + (wear.Fractal(x / 7.0, y / 7.0, 3) - 0.5) * 2.2;
      const double wy = y + (wear.Fractal(x / 7.0 + 40, y / 7.0, 3) - 0.5) * 2.2;
      // Rows are counted in the wobbled coordinates, so joints wander with them.
      const auto row = static_cast<std::int64_t>(std::floor(wy / bh));
      // Odd rows shift half a block for a running bond, plus a per-row jitter of up to 17.5% of
      // the block width either way; testing != 0 also catches negative odd rows.
      const double shift = (row % 2 != 0 ? bw / 2 : 0) + (noise.Hash(row, 7) - 0.5) * bw * 0.35;
      const auto column = static_cast<std::int64_t>(std::floor((wx + shift) / bw));
      const double lx = wx + shift - column * bw;
      const double ly = wy - row * bh;
      // Distance to the block's nearest side; under 1.1 pixels counts as joint.
      const double edge = std::min({lx, bw - lx, ly, bh - ly});
      double factor = Surface(noise, look, x, y);
      if (edge < 1.1) {
        factor *= 0.42;
      } else {
        // Each block gets its own brightness, between 0.82 and 1.12.
        factor *= 0.82 + 0.3 * noise.Hash(row, column);
        const double bevel = 3.5;
        // Within 3.5 pixels the top and left edges lighten and the bottom and right darken, as if
        // lit from the upper left.
        if (ly < bevel) factor *= 1 + 0.28 * (1 - ly / bevel);
        if (lx < bevel) factor *= 1 + 0.14 * (1 - lx / bevel);
        if (bh - ly < bevel) factor *= 1 - 0.38 * (1 - (bh - ly) / bevel);
        if (bw - lx < bevel) factor *= 1 - 0.22 * (1 - (bw - lx) / bevel);
      }
      line[x] = Tone(look, noise, x, y, factor);
    }
  }
  return image;
}

}  // namespace vrh::art
