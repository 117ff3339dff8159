#pragma once

#include <cstdint>

// Every integer on the wire and in the version files is a 32-bit two's-complement value,
// least significant byte first.
namespace vrh::le {

inline constexpr int kInt32Size = 4;

inline void PutInt32(uint8_t* out, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  out[0] = static_cast<uint8_t>(u);
  out[1] = static_cast<uint8_t>(u >> 8);
  out[2] = static_cast<uint8_t>(u >> 16);
  out[3] = static_cast<uint8_t>(u >> 24);
}

inline int32_t GetInt32(const uint8_t* in) {
  const uint32_t u = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                     (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  return static_cast<int32_t>(u);
}

inline uint16_t GetUint16(const uint8_t* in) {
  return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

inline uint32_t GetUint32(const uint8_t* in) {
  return static_cast<uint32_t>(GetInt32(in));
}

inline uint64_t GetUint64(const uint8_t* in) {
  return GetUint32(in) | (static_cast<uint64_t>(GetUint32(in + 4)) << 32);
}

}  // namespace vrh::le
