#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrh::art {

// The launcher's click: a stone set down on stone. A short burst of band-passed noise (the
// grit) and two damped ringing modes (the stone) over a low thump, 16-bit mono PCM at 44.1 kHz.
class ClickSound {
 public:
  static constexpr int kRate = 44100;
  static constexpr double kSeconds = 0.12;
  static constexpr double kPeak = 0.8;  // of full scale: loud, never clipped

  static std::vector<std::int16_t> Synthesise();
  // Writes the samples as a canonical RIFF/WAVE file; throws std::runtime_error on failure.
  static void WriteWave(const std::vector<std::int16_t>& samples, const std::string& path);
};

}  // namespace vrh::art
