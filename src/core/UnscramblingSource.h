#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/ByteSource.h"
#include "core/Scrambling.h"

namespace vrh {

// The plain bytes of the next `limit` scrambled bytes of another source (scrambled form in
// CStream.h), decoded as they are read: a package of any size is unpacked with a small, fixed
// buffer. Reads exactly what CStream::Unscramble gives for the same bytes; the inner source is
// consumed no further than `limit`. Each refill decodes the inner source's whole view at once.
class UnscramblingSource : public ByteSource {
 public:
  UnscramblingSource(ByteSource& scrambled, size_t limit);

  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override;

 private:
  static constexpr size_t kWindowSize = size_t{256} * 1024;

  // Decodes the next plain bytes into the window; leaves it empty at the end of the data.
  void Refill();

  ByteSource& m_scrambled;
  size_t m_remaining;  // scrambled bytes not yet taken from the inner source
  Unscrambler m_unscrambler;
  std::unique_ptr<uint8_t[]> m_window;
  size_t m_windowPos = 0;
  size_t m_windowEnd = 0;
};

}  // namespace vrh
