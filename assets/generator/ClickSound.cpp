#include "ClickSound.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace vrh::art {

namespace {

// A fixed-seed generator, so every run writes the same file.
class Grit {
 public:
  double Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
  }

 private:
  std::uint64_t m_state = 0x5DEECE66DULL;
};

// A two-pole band-pass filter (constant peak gain).
class BandPass {
 public:
  BandPass(double centre, double q) {
    const double w = 2 * std::numbers::pi * centre / ClickSound::kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    m_b0 = alpha / a0;
    m_b2 = -alpha / a0;
    m_a1 = -2 * std::cos(w) / a0;
    m_a2 = (1 - alpha) / a0;
  }

  double Next(double x) {
    const double y = m_b0 * x + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
  }

 private:
  double m_b0, m_b2, m_a1, m_a2;
  double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

constexpr double kBounce = 0.019;  // seconds from the first contact to the second

// The envelope of one contact: nothing before it, then an exponential decay.
double Strike(double t, double decay) {
  return t < 0 ? 0 : std::exp(-t / decay);
}

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::int16_t> ClickSound::Synthesise() {
  const int count = static_cast<int>(kRate * kSeconds);
  std::vector<double> wave(static_cast<std::size_t>(count));
  Grit grit;
  BandPass crack(3200, 1.4);
  BandPass body(900, 2.5);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.0006);
    const double noise = grit.Next();
    // The stone lands, bounces once and lands again, more softly.
    const double hits = Strike(t, 0.006) + 0.35 * Strike(t - kBounce, 0.005);
    const double gritty = crack.Next(noise) * hits * 1.6;
    const double knock =
        body.Next(noise) * (Strike(t, 0.014) + 0.3 * Strike(t - kBounce, 0.01)) * 1.1;
    const double ring =
        0.22 * std::sin(2 * std::numbers::pi * 1240 * t) * std::exp(-t / 0.018) +
        0.12 * std::sin(2 * std::numbers::pi * 2710 * t + 0.7) * std::exp(-t / 0.009);
    // The thump falls in pitch as it dies, like a weight settling.
    const double phase = 2 * std::numbers::pi * (95 * t - 90 * t * t);
    const double thump = 0.4 * std::sin(phase) * std::exp(-t / 0.022);
    const double tail = std::min(1.0, (kSeconds - t) / 0.01);
    wave[static_cast<std::size_t>(i)] = attack * tail * (gritty + knock + ring + thump);
  }
  double loudest = 0;
  for (const double sample : wave) loudest = std::max(loudest, std::abs(sample));
  std::vector<std::int16_t> samples;
  samples.reserve(wave.size());
  for (const double sample : wave) {
    samples.push_back(static_cast<std::int16_t>(std::lround(sample / loudest * kPeak * 32767)));
  }
  return samples;
}

void ClickSound::WriteWave(const std::vector<std::int16_t>& samples, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  PutLittleEndian(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);  // format chunk size
  PutLittleEndian(out, 1, 2);   // PCM
  PutLittleEndian(out, 1, 2);   // mono
  PutLittleEndian(out, kRate, 4);
  PutLittleEndian(out, kRate * 2, 4);  // bytes per second
  PutLittleEndian(out, 2, 2);          // bytes per frame
  PutLittleEndian(out, 16, 2);         // bits per sample
  out.write("data", 4);
  PutLittleEndian(out, data, 4);
  for (const std::int16_t sample : samples)
    PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace vrh::art
