#include "net/BodyBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace vrh {
namespace {

class Counting : public BodyObserver {
 public:
  void Received(std::span<const uint8_t> bytes) override { seen += bytes.size(); }
  size_t seen = 0;
};

// A body the observer alone takes (a data patch unpacked as it arrives) is counted, not kept:
// nothing spills to a file, however large, so a directory that cannot take one is no matter.
TEST(BodyBufferTest, ABodyNotKeptIsOnlyCountedAndShown) {
  Counting observer;
  BodyBuffer body("/nonexistent/directory", &observer, false);
  const std::vector<uint8_t> piece(BodyBuffer::kMemoryLimit, 1);
  body.Expect(3 * static_cast<int64_t>(piece.size()));
  for (int i = 0; i < 3; ++i) body.Append(piece);
  EXPECT_EQ(body.Size(), 3 * static_cast<int64_t>(piece.size()));
  EXPECT_EQ(observer.seen, 3 * piece.size());
  EXPECT_TRUE(body.Peek().empty());
}

}  // namespace
}  // namespace vrh
