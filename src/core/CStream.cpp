#include "core/CStream.h"

#include <cstring>

#include "core/FileHandle.h"
#include "core/Scrambling.h"

namespace vrh {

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

void CStream::Scramble() {
  std::vector<uint8_t> out(MaxScrambledSize(m_data.size()));
  out.resize(ScrambleChunks(m_data, out.data(), true).written);
  m_data = std::move(out);
  m_position = 0;
}

void CStream::Unscramble() {
  // The plain form is never longer than the scrambled one and never overtakes the read point,
  // so the buffer is rewritten in place.
  m_data.resize(Unscrambler().DecodeInPlace(m_data));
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
