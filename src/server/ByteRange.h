#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrh::server {

// What a request's Range and If-Range fields ask of a file of `size` bytes whose validators
// are etag and lastModified: the whole file, one part of it, or a part it does not have. One
// range of bytes is served ("bytes=FIRST-LAST", "bytes=FIRST-", "bytes=-SUFFIX"); a field that
// asks for several, or is malformed, is ignored as HTTP allows, and so is a Range whose If-Range
// names another version of the file.
struct ByteRange {
  enum class Kind { kWhole, kPart, kUnsatisfiable };

  static ByteRange Decide(const std::optional<std::string>& range,
                          const std::optional<std::string>& ifRange, uint64_t size,
                          std::string_view etag, std::string_view lastModified);

  Kind kind = Kind::kWhole;
  uint64_t first = 0;
  uint64_t count = 0;
};

}  // namespace vrh::server
