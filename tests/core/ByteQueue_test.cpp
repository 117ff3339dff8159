#include "core/ByteQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vrh {
namespace {

// More than the queue lets wait, fed while the reader reads a few bytes and stops: the feeding
// thread never waits for a reader that is gone.
TEST(ByteQueueTest, AReaderThatStopsNeverHoldsUpTheFeeder) {
  ByteQueue queue;
  const std::vector<uint8_t> bytes(ByteQueue::kMaxWaitingBytes * 2, 7);
  std::thread reader([&queue] {
    const auto view = queue.Peek();
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(view[0], 7);
    queue.Stop();
  });
  queue.Feed(bytes);
  queue.Close();
  reader.join();
}

}  // namespace
}  // namespace vrh
