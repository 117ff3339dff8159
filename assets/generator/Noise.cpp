/*
 * Deterministic value noise: Hash turns an integer point and the seed into a value in [0, 1),
 * Smooth blends the four corner hashes of a cell with a quintic fade, and Fractal and Ridged layer
 * Smooth into finer and sharper patterns.
 */
#include "Noise.h"

#include <cmath>

namespace vrh::art {

namespace {

// Quintic fade 6t^5 - 15t^4 + 10t^3: 0 at 0 and 1 at 1 with zero slope at both, so neighbouring
// cells join without visible creases.
double Fade(double t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}

}  // namespace

double Noise::Hash(std::int64_t x, std::int64_t y) const {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
                    static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL ^ m_seed;
  // Alternating shifts and multiplies spread every input bit across the whole word.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  // The top 53 bits exactly fill a double's mantissa; dividing by 2^53 gives a value in [0, 1).
  return static_cast<double>(h >> 11) / static_cast<double>(1ULL << 53);
}

double Noise::Smooth(double x, double y) const {
  // Flooring rather than truncating keeps negative coordinates in the right cell: x = -0.25 lies
  // in cell -1 at fraction 0.75.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx);
  const auto iy = static_cast<std::int64_t>(fy);
  const double tx = Fade(x - fx);
  const double ty = Fade(y - fy);
  const double top = Mix(Hash(ix, iy), Hash(ix + 1, iy), tx);
  const double bottom = Mix(Hash(ix, iy + 1), Hash(ix + 1, iy + 1), tx);
  return Mix(top, bottom, ty);
}

double Noise::Fractal(double x, double y, int octaves) const {
  double sum = 0;
  double weight = 1;
  double total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    // Offsetting each octave keeps the lattice points of the layers from lining up.
    sum += weight * Smooth(x + octave * 17.31, y - octave * 9.77);
    total += weight;
    x *= 2;
    y *= 2;
    weight *= 0.5;
  }
  // Dividing by the summed weights keeps the result in [0, 1]; with 3 octaves the weights 1, 0.5
  // and 0.25 total 1.75.
  return sum / total;
}

double Noise::Ridged(double x, double y, int octaves) const {
  const double n = Fractal(x, y, octaves);
  // n = 0.5 gives a ridge of 1 and n of 0 or 1 gives 0; the fourth power narrows the peak, so n =
  // 0.4 gives 0.8^4, about 0.41.
  const double ridge = 1 - std::abs(2 * n - 1);
  return ridge * ridge * ridge * ridge;
}

}  // namespace vrh::art
