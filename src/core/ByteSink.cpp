/*
 * Builds the typed field writes on top of the raw Write, encoding integers little-endian.
 */
#include "core/ByteSink.h"

#include "core/LittleEndian.h"

namespace vrh {

int ByteSink::WriteByte(uint8_t value) {
  return static_cast<int>(Write(&value, 1));
}

int ByteSink::WriteInt(int32_t value) {
  uint8_t bytes[le::kInt32Size];
  le::PutInt32(bytes, value);
  return static_cast<int>(Write(bytes, sizeof bytes));
}

int ByteSink::WriteString(std::string_view value) {
  Write(value.data(), value.size());
  const uint8_t zero = 0;
  Write(&zero, 1);
  // The count includes the zero terminator.
  return static_cast<int>(value.size() + 1);
}

}  // namespace vrh
