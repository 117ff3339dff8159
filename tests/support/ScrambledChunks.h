#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CStream.h"

namespace vrh::test {

// Walks the chunks of a scrambled buffer made from plainSize bytes: every key and count is in
// the scrambler's bounds and every chunk but the last is full. Returns the number of chunks.
inline size_t ExpectWellFormedChunks(const std::vector<uint8_t>& out, size_t plainSize) {
  size_t chunks = 0;
  size_t at = 0;
  size_t carried = 0;
  while (at < out.size()) {
    ++chunks;
    if (at + 1 >= out.size()) {
      ADD_FAILURE() << "lone key at " << at;
      break;
    }
    EXPECT_GE(std::popcount(out[at]), CStream::kMinKeyBits);
    EXPECT_GE(out[at + 1], CStream::kMinChunk);
    EXPECT_LE(out[at + 1], CStream::kMaxChunk);
    const size_t data = std::min<size_t>(out[at + 1], out.size() - at - 2);
    if (at + 2 + data < out.size()) {
      EXPECT_EQ(data, out[at + 1]) << "short chunk inside, n=" << plainSize;
    }
    carried += data;
    at += 2 + data;
  }
  EXPECT_EQ(carried, plainSize);
  EXPECT_EQ(out.size(), plainSize + 2 * chunks) << plainSize;
  return chunks;
}

}  // namespace vrh::test
