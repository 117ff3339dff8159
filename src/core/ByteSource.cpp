/*
 * Builds the typed reads and bulk copies on Peek and Consume alone. It loops over views because
 * each view may hold fewer bytes than wanted.
 */
#include "core/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/Errors.h"
#include "core/LittleEndian.h"

namespace vrh {

void ByteSource::ReadExact(uint8_t* dst, size_t n) {
  while (n > 0) {
    const auto view = Peek();
    if (view.empty()) throw ReadError("unexpected end of data");
    const size_t take = std::min(n, view.size());
    std::memcpy(dst, view.data(), take);
    Consume(take);
    dst += take;
    n -= take;
  }
}

int ByteSource::ReadByte(uint8_t& value) {
  ReadExact(&value, 1);
  return 1;
}

int ByteSource::ReadInt(int32_t& value) {
  uint8_t bytes[le::kInt32Size];
  ReadExact(bytes, sizeof bytes);
  value = le::GetInt32(bytes);
  return le::kInt32Size;
}

int ByteSource::ReadString(std::string& value) {
  value.clear();
  int consumed = 0;
  for (auto view = Peek(); !view.empty(); view = Peek()) {
    // A string may span several views; each view is scanned for the terminator and appended up to
    // it.
    const auto* zero = static_cast<const uint8_t*>(std::memchr(view.data(), 0, view.size()));
    const size_t text = zero ? static_cast<size_t>(zero - view.data()) : view.size();
    value.append(reinterpret_cast<const char*>(view.data()), text);
    // The terminator is consumed but not appended; without one, the loop runs to the end of the
    // data.
    const size_t used = zero ? text + 1 : text;
    Consume(used);
    consumed += static_cast<int>(used);
    if (zero) break;
  }
  return consumed;
}

void ByteSource::CopyBytes(size_t n, std::FILE* out) {
  ForEachView(n, [out](std::span<const uint8_t> view) {
    // A null out makes this a plain skip, which is how Skip works.
    if (out && std::fwrite(view.data(), 1, view.size(), out) != view.size()) {
      throw FileCreateError("cannot write file content: " +
                            std::generic_category().message(errno));
    }
  });
}

void ByteSource::ForEachView(size_t n, const std::function<void(std::span<const uint8_t>)>& take) {
  while (n > 0) {
    const auto view = Peek();
    if (view.empty()) throw ReadError("unexpected end of data");
    const size_t size = std::min(n, view.size());
    // The view is consumed only after take returns, so bytes a throwing take was given stay
    // unconsumed.
    take(view.first(size));
    Consume(size);
    n -= size;
  }
}

}  // namespace vrh
