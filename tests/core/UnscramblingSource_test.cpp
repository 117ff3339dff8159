#include "core/UnscramblingSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/CStream.h"

namespace vrh {
namespace {

using Bytes = std::vector<uint8_t>;

// Hands out its bytes one at a time, as a source that buffers little would.
class TrickleSource : public ByteSource {
 public:
  explicit TrickleSource(Bytes bytes) : m_bytes(std::move(bytes)) {}
  std::span<const uint8_t> Peek() override {
    return std::span(m_bytes).subspan(m_at, std::min<size_t>(1, m_bytes.size() - m_at));
  }
  void Consume(size_t n) override { m_at += n; }
  size_t consumed() const { return m_at; }

 private:
  Bytes m_bytes;
  size_t m_at = 0;
};

Bytes ReadAll(ByteSource& source) {
  Bytes out;
  for (auto view = source.Peek(); !view.empty(); view = source.Peek()) {
    const size_t take = std::max<size_t>(1, view.size() / 3);  // odd steps across the window
    out.insert(out.end(), view.begin(), view.begin() + static_cast<std::ptrdiff_t>(take));
    source.Consume(take);
  }
  return out;
}

Bytes Unscrambled(const Bytes& scrambled) {
  CStream stream(scrambled);
  stream.Unscramble();
  return stream.Bytes();
}

TEST(UnscramblingSource, ReadsWhatUnscrambleGives) {
  Bytes large(300000);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 31 + i / 977);
  CStream scrambledLarge(large);
  scrambledLarge.Scramble();
  const Bytes cases[] = {
      {},
      {0x11},                                // a lone key byte carries nothing
      {0x11, 0},                             // an empty chunk
      {0x11, 0, 0x22, 2, 0x22, 0x23},        // an empty chunk, then a full one
      {0x33, 5, 0x33, 0x34},                 // the last chunk carries fewer than its count
      {0x44, 1, 0x45, 0x55, 1, 0x56, 0x66},  // one byte per chunk, then a lone key
      scrambledLarge.Bytes(),
  };
  for (const Bytes& scrambled : cases) {
    TrickleSource trickle(scrambled);  // headers and data split at every byte
    UnscramblingSource fromTrickle(trickle, scrambled.size());
    EXPECT_EQ(ReadAll(fromTrickle), Unscrambled(scrambled)) << scrambled.size();
    CStream whole(scrambled);  // everything in one view
    UnscramblingSource fromWhole(whole, scrambled.size());
    EXPECT_EQ(ReadAll(fromWhole), Unscrambled(scrambled)) << scrambled.size();
  }
}

TEST(UnscramblingSource, StopsAtItsLimit) {
  const Bytes scrambled = {0x10, 4, 0x11, 0x12, 0x13, 0x14, 0xEE, 0xEE};
  TrickleSource inner(scrambled);
  UnscramblingSource plain(inner, 4);
  EXPECT_EQ(ReadAll(plain), (Bytes{0x01, 0x02}));
  EXPECT_EQ(inner.consumed(), 4u);
}

}  // namespace
}  // namespace vrh
