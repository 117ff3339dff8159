#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/ByteSink.h"
#include "core/ByteSource.h"

namespace vrh {

// The in-memory message buffer: a growable byte buffer with a current position, the typed
// writes of the wire encoding, and the chunked XOR scrambling used by packages and the
// game-server ping.
//
// Wire encoding:
//   byte     1 byte, as is
//   integer  4 bytes, 32-bit two's complement, least significant byte first
//   string   the 8-bit characters, no length prefix, then one zero byte ("" is a single 00)
//   raw      bytes as they are; their count comes from an earlier integer of the message
//
// Scrambled form: a sequence of chunks, each
//   key K    1 byte
//   count C  1 byte, unsigned
//   data     C bytes, each plain byte XOR K; the last chunk may carry fewer than C bytes
// Scramble draws C in [kMinChunk, kMaxChunk] and keys with at least kMinKeyBits bits set;
// Unscramble accepts any key and count.
class CStream : public ByteSource, public ByteSink {
 public:
  static constexpr int kMinChunk = 75;
  static constexpr int kMaxChunk = 124;
  static constexpr int kMinKeyBits = 4;

  CStream() = default;
  explicit CStream(std::span<const uint8_t> bytes) : m_data(bytes.begin(), bytes.end()) {}

  void Clear();
  size_t Size() const { return m_data.size(); }
  size_t Position() const { return m_position; }
  // Moves the position; a position past the end is clamped to the end.
  void Seek(size_t position);
  const std::vector<uint8_t>& Bytes() const { return m_data; }

  // Writes at the position, overwriting what is there and growing the buffer past the end.
  size_t Write(const void* data, size_t size) override;

  // Replace the whole content, whatever the position; the position is 0 afterwards.
  void Scramble();
  void Unscramble();

  // The whole content of a file, position 0; std::system_error when it cannot be read.
  static CStream LoadFromFile(const std::filesystem::path& path);

  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override;

 private:
  std::vector<uint8_t> m_data;
  size_t m_position = 0;
};

}  // namespace vrh
