#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vrh {

// A sequential writer of message fields (encoding in CStream.h). Implementations take raw
// bytes; the typed writes of the wire encoding are written once, here, on top of them. CStream
// is one implementation (the message in memory); a package writer that scrambles as it goes is
// another.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Writes size bytes; returns size.
  virtual size_t Write(const void* data, size_t size) = 0;

  // Each returns the number of bytes written.
  int WriteByte(uint8_t value);
  int WriteInt(int32_t value);
  int WriteString(std::string_view value);
};

}  // namespace vrh
