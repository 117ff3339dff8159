#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "core/LittleEndian.h"

namespace vrh {

// A file's bytes do not have the layout their header promises.
class MalformedFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes of an outside file read at offsets taken from the file itself: every read is checked
// against the end and throws MalformedFileError instead of reading past it. Offsets are 64-bit
// so that offset + length cannot wrap.
class ByteView {
 public:
  explicit ByteView(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  uint64_t size() const { return m_bytes.size(); }

  uint8_t U8(uint64_t offset) const { return *At(offset, 1); }
  uint16_t U16(uint64_t offset) const { return le::GetUint16(At(offset, 2)); }
  uint32_t U32(uint64_t offset) const { return le::GetUint32(At(offset, 4)); }
  uint64_t U64(uint64_t offset) const { return le::GetUint64(At(offset, 8)); }

  ByteView Sub(uint64_t offset, uint64_t length) const {
    return ByteView(std::span<const uint8_t>(At(offset, length), length));
  }

  bool HasAt(uint64_t offset, std::string_view magic) const {
    if (!Fits(offset, magic.size())) return false;
    const std::span<const uint8_t> bytes = m_bytes.subspan(offset, magic.size());
    return std::equal(bytes.begin(), bytes.end(), magic.begin(),
                      [](uint8_t b, char c) { return b == static_cast<uint8_t>(c); });
  }

 private:
  bool Fits(uint64_t offset, uint64_t length) const {
    return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
  }

  const uint8_t* At(uint64_t offset, uint64_t length) const {
    if (!Fits(offset, length)) throw MalformedFileError("offset beyond the end of the file");
    return m_bytes.data() + offset;
  }

  std::span<const uint8_t> m_bytes;
};

inline constexpr uint64_t AlignUp(uint64_t offset, uint64_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

}  // namespace vrh
