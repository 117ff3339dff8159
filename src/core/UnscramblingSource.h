#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/ByteSource.h"

namespace vrh {

// The plain bytes of the next `limit` scrambled bytes of another source (scrambled form in
// CStream.h), decoded chunk by chunk as they are read: a package of any size is unpacked with
// a small, fixed buffer. Reads exactly what CStream::Unscramble gives for the same bytes; the
// inner source is consumed no further than `limit`.
class UnscramblingSource : public ByteSource {
 public:
  UnscramblingSource(ByteSource& scrambled, size_t limit);

  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override;

 private:
  static constexpr size_t kWindowSize = size_t{64} * 1024;

  // Decodes the next plain bytes into the window; leaves it empty at the end of the data.
  void Refill();
  // Reads the next non-empty chunk's key and count; false at the end of the scrambled bytes.
  bool NextChunk();
  // One byte of the inner source; false at its end.
  bool TakeByte(uint8_t& value);

  ByteSource& m_scrambled;
  size_t m_remaining;      // scrambled bytes not yet taken from the inner source
  size_t m_chunkLeft = 0;  // plain bytes left in the current chunk
  uint8_t m_key = 0;
  std::vector<uint8_t> m_window;
  size_t m_windowPos = 0;
};

}  // namespace vrh
