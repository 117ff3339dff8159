#include "core/ReadAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "core/ByteQueue.h"
#include "core/Errors.h"

namespace vrh {
namespace {

// Counting bytes 0, 1, 2, ... in views of 1000, without end unless a size is given; past the
// size it throws ReadError instead of ending when told to.
class CountingSource : public ByteSource {
 public:
  CountingSource(size_t size, bool failAtEnd) : m_size(size), m_failAtEnd(failAtEnd) {}

  std::span<const uint8_t> Peek() override {
    if (m_given == m_size) {
      if (m_failAtEnd) throw ReadError("cut here");
      return {};
    }
    const size_t n = std::min<size_t>(1000, m_size - m_given);
    for (size_t i = 0; i < n; ++i) m_view[i] = static_cast<uint8_t>((m_given + i) % 251);
    return {m_view, n};
  }
  void Consume(size_t n) override { m_given += n; }
  size_t Given() const { return m_given; }

 private:
  size_t m_size;
  bool m_failAtEnd;
  size_t m_given = 0;
  uint8_t m_view[1000];
};

// Reads everything (ReadExact's way, a view at a time); returns the bytes read before the end
// or the failure, which is reported through failed.
std::vector<uint8_t> ReadAll(ByteSource& source, bool& failed) {
  std::vector<uint8_t> bytes;
  failed = false;
  try {
    for (auto view = source.Peek(); !view.empty(); view = source.Peek()) {
      const size_t n = std::min<size_t>(view.size(), 777);
      bytes.insert(bytes.end(), view.begin(), view.begin() + static_cast<ptrdiff_t>(n));
      source.Consume(n);
    }
  } catch (const ReadError&) {
    failed = true;
  }
  return bytes;
}

TEST(ReadAheadTest, EveryByteInOrderThenTheEndOrTheInnerFailure) {
  const size_t size = 3 * ByteQueue::kPieceBytes + 12345;
  for (const bool failAtEnd : {false, true}) {
    SCOPED_TRACE(failAtEnd ? "inner fails" : "inner ends");
    CountingSource inner(size, failAtEnd);
    ReadAhead ahead(inner);
    bool failed = false;
    const std::vector<uint8_t> bytes = ReadAll(ahead, failed);
    EXPECT_EQ(failed, failAtEnd);
    ASSERT_EQ(bytes.size(), size);
    for (size_t i = 0; i < size; i += 4099) ASSERT_EQ(bytes[i], i % 251) << i;
  }
}

// A reader that gives up early (a refused name) must not wait for the whole inner source,
// which may be a large file or a slow download: reading ahead stops near the queue's bound.
TEST(ReadAheadTest, AReaderThatGivesUpStopsTheReadingAhead) {
  CountingSource endless(SIZE_MAX, false);
  {
    ReadAhead ahead(endless);
    ASSERT_FALSE(ahead.Peek().empty());
    ahead.Consume(10);
  }
  EXPECT_LE(endless.Given(), ByteQueue::kMaxWaitingBytes + 3 * ByteQueue::kPieceBytes);
}

}  // namespace
}  // namespace vrh
