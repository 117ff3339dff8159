#include "core/CStream.h"

#include <bit>
#include <cstring>
#include <random>

#include "core/FileHandle.h"
#include "core/LittleEndian.h"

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

void CStream::Clear() {
  m_data.clear();
  m_position = 0;
}

void CStream::Seek(size_t position) {
  m_position = std::min(position, m_data.size());
}

size_t CStream::Write(const void* data, size_t size) {
  if (size == 0) return 0;
  if (m_position + size > m_data.size()) m_data.resize(m_position + size);
  std::memcpy(m_data.data() + m_position, data, size);
  m_position += size;
  return size;
}

int CStream::WriteByte(uint8_t value) {
  return static_cast<int>(Write(&value, 1));
}

int CStream::WriteInt(int32_t value) {
  uint8_t bytes[le::kInt32Size];
  le::PutInt32(bytes, value);
  return static_cast<int>(Write(bytes, sizeof bytes));
}

int CStream::WriteString(std::string_view value) {
  Write(value.data(), value.size());
  const uint8_t zero = 0;
  Write(&zero, 1);
  return static_cast<int>(value.size() + 1);
}

void CStream::Scramble() {
  const size_t n = m_data.size();
  std::vector<uint8_t> out;
  out.reserve(n + 2 * n / kMinChunk + kMinChunk);
  for (size_t in = 0; in < n;) {
    const uint8_t key = DrawKey();
    const uint8_t count = DrawCount();
    out.push_back(key);
    out.push_back(count);
    const size_t end = std::min(n, in + count);
    for (; in < end; ++in) out.push_back(m_data[in] ^ key);
  }
  m_data = std::move(out);
  m_position = 0;
}

void CStream::Unscramble() {
  // The plain form is never longer than the scrambled one and never overtakes the read point,
  // so the buffer is rewritten in place.
  const size_t n = m_data.size();
  size_t in = 0;
  size_t out = 0;
  while (in + 1 < n) {  // a lone key byte at the end carries nothing
    const uint8_t key = m_data[in];
    const size_t count = m_data[in + 1];
    in += 2;
    const size_t end = std::min(n, in + count);
    for (; in < end; ++in) m_data[out++] = m_data[in] ^ key;
  }
  m_data.resize(out);
  m_position = 0;
}

std::span<const uint8_t> CStream::Peek() {
  return std::span<const uint8_t>(m_data).subspan(m_position);
}

void CStream::Consume(size_t n) {
  m_position += std::min(n, m_data.size() - m_position);
}

CStream CStream::LoadFromFile(const std::filesystem::path& path) {
  CStream stream;
  stream.m_data = ReadWholeFile(path);
  return stream;
}

}  // namespace vrh
