#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vrh {

// The chunked XOR scrambling of CStream.h, over spans, for the whole-buffer transformations and
// for the package reader and writer that stream it.

// Writes in[i] ^ key to out[i]. out may be in itself or start before it (the plain form is
// rewritten in place). Eight bytes a step, each block read before it is written, so the loop is
// fast without the vectoriser (-O2) and vectorises where it runs (-O3).
inline void XorSpan(const uint8_t* in, uint8_t* out, size_t n, uint8_t key) {
  const uint64_t wideKey = uint64_t{0x0101010101010101} * key;
  size_t i = 0;
  for (; i + sizeof wideKey <= n; i += sizeof wideKey) {
    uint64_t block;
    std::memcpy(&block, in + i, sizeof block);
    block ^= wideKey;
    std::memcpy(out + i, &block, sizeof block);
  }
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] ^ key);
}

// The most bytes the scrambled form of n plain bytes takes.
size_t MaxScrambledSize(size_t n);

struct ScrambleStep {
  size_t plainUsed = 0;
  size_t written = 0;
};

// Scrambles plain into out, which has room for MaxScrambledSize(plain.size()) bytes. Unless
// final, stops before a chunk plain cannot fill, so the caller can go on with more bytes: only
// the last chunk of a stream may be short.
ScrambleStep ScrambleChunks(std::span<const uint8_t> plain, uint8_t* out, bool final);

// Decodes scrambled bytes given in any pieces: chunk headers and data may be split anywhere.
class Unscrambler {
 public:
  // Bytes past `room` that Decode may overwrite: a chunk's tail is decoded as a whole block.
  static constexpr size_t kSlack = sizeof(uint64_t);

  struct Step {
    size_t used = 0;      // scrambled bytes taken
    size_t produced = 0;  // plain bytes written
  };

  // Decodes in into out until in is used up or out holds room bytes. out is a buffer apart from
  // in with room + kSlack bytes.
  Step Decode(std::span<const uint8_t> in, uint8_t* out, size_t room);
  // Decodes bytes in place (the plain form never overtakes the read point); returns the number
  // of plain bytes now at the start of bytes.
  size_t DecodeInPlace(std::span<uint8_t> bytes);

 private:
  Step DecodeInto(std::span<const uint8_t> in, uint8_t* out, size_t room, bool inPlace);
  // Reads the next chunk header bytes; false when none is at the front of in.
  bool TakeHeader(std::span<const uint8_t> in, Step& step);

  size_t m_chunkLeft = 0;  // plain bytes left in the current chunk
  uint8_t m_key = 0;
  bool m_haveKey = false;  // the key is read, the count is not
};

}  // namespace vrh
