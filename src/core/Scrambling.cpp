#include "core/Scrambling.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include "core/CStream.h"

namespace vrh {
namespace {

// Scrambling is obfuscation, not secrecy: any generator serves, because the reader takes key
// and count from each chunk.
std::minstd_rand& ScrambleGenerator() {
  thread_local std::minstd_rand generator;
  return generator;
}

uint8_t DrawKey() {
  for (;;) {
    const auto key = static_cast<uint8_t>(ScrambleGenerator()() % 256);
    if (std::popcount(key) >= CStream::kMinKeyBits) return key;
  }
}

uint8_t DrawCount() {
  constexpr unsigned kSpan = CStream::kMaxChunk - CStream::kMinChunk + 1;
  return static_cast<uint8_t>(CStream::kMinChunk + ScrambleGenerator()() % kSpan);
}

}  // namespace

size_t MaxScrambledSize(size_t n) {
  return n + 2 * n / CStream::kMinChunk + CStream::kMinChunk;
}

ScrambleStep ScrambleChunks(std::span<const uint8_t> plain, uint8_t* out, bool final) {
  ScrambleStep step;
  const size_t n = plain.size();
  while (step.plainUsed < n && (final || n - step.plainUsed >= size_t{CStream::kMaxChunk})) {
    const uint8_t key = DrawKey();
    const uint8_t count = DrawCount();
    const size_t take = std::min<size_t>(count, n - step.plainUsed);
    out[step.written] = key;
    out[step.written + 1] = count;
    XorSpan(plain.data() + step.plainUsed, out + step.written + 2, take, key);
    step.plainUsed += take;
    step.written += 2 + take;
  }
  return step;
}

Unscrambler::Step Unscrambler::Decode(std::span<const uint8_t> in, uint8_t* out, size_t room) {
  return DecodeInto(in, out, room, false);
}

size_t Unscrambler::DecodeInPlace(std::span<uint8_t> bytes) {
  return DecodeInto(bytes, bytes.data(), bytes.size(), true).produced;
}

bool Unscrambler::TakeHeader(std::span<const uint8_t> in, Step& step) {
  const size_t left = in.size() - step.used;
  if (m_chunkLeft > 0 || left == 0) return false;
  if (!m_haveKey && left >= 2) {  // the whole header at once, the usual case
    m_key = in[step.used];
    m_chunkLeft = in[step.used + 1];
    step.used += 2;
  } else if (!m_haveKey) {
    m_key = in[step.used++];
    m_haveKey = true;
  } else {
    m_chunkLeft = in[step.used++];
    m_haveKey = false;
  }
  return true;
}

// A chunk is decoded in whole 8-byte blocks, its tail included, whenever the input holds a
// block past it and the block written past its end lands where plain bytes are still to come:
// in slack, or (in place) behind the read point. Only the ends of the data take bytes one by
// one.
Unscrambler::Step Unscrambler::DecodeInto(std::span<const uint8_t> in, uint8_t* out, size_t room,
                                          bool inPlace) {
  constexpr size_t kBlock = sizeof(uint64_t);
  Step step;
  while (step.used < in.size()) {
    if (TakeHeader(in, step)) continue;
    if (step.produced == room) break;
    const size_t take = std::min({m_chunkLeft, in.size() - step.used, room - step.produced});
    const uint8_t* from = in.data() + step.used;
    uint8_t* to = out + step.produced;
    const bool blocks = take + kBlock <= in.size() - step.used && (!inPlace || to + kBlock <= from);
    if (blocks) {
      const uint64_t wideKey = uint64_t{0x0101010101010101} * m_key;
      for (size_t i = 0; i < take; i += kBlock) {
        uint64_t block;
        std::memcpy(&block, from + i, sizeof block);
        block ^= wideKey;
        std::memcpy(to + i, &block, sizeof block);
      }
    } else {
      XorSpan(from, to, take, m_key);
    }
    step.used += take;
    step.produced += take;
    m_chunkLeft -= take;
  }
  return step;
}

}  // namespace vrh
