#pragma once

#include <cstdint>

namespace vrh::art {

// Seeded value noise: the same seed and coordinates give the same value on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : m_seed(seed) {}

  // Smooth noise in [0, 1], one lattice cell per unit.
  double Smooth(double x, double y) const;
  // Sum of `octaves` layers of smooth noise, each twice as fine and half as strong; in [0, 1].
  double Fractal(double x, double y, int octaves) const;
  // Ridged fractal noise in [0, 1]: thin bright lines where the noise crosses its middle,
  // the look of cracks and veins.
  double Ridged(double x, double y, int octaves) const;
  // An independent value in [0, 1] for each integer point.
  double Hash(std::int64_t x, std::int64_t y) const;

 private:
  std::uint32_t m_seed;
};

}  // namespace vrh::art
