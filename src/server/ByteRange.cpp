/*
 * Turns a request's Range and If-Range fields into one ByteRange. It checks the unit prefix,
 * splits the rest at the first dash and treats it as a suffix, an open-ended range or a closed
 * range, clamped to the file's size.
 */
#include "server/ByteRange.h"

#include <algorithm>
#include <charconv>

#include "core/FileNames.h"

namespace vrh::server {
namespace {

constexpr std::string_view kUnit = "bytes=";

// Digits only, and within 64 bits; none for anything else (an empty text too).
std::optional<uint64_t> Number(std::string_view text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

ByteRange Part(uint64_t first, uint64_t count) {
  return {ByteRange::Kind::kPart, first, count};
}

}  // namespace

ByteRange ByteRange::Decide(const std::optional<std::string>& range,
                            const std::optional<std::string>& ifRange, uint64_t size,
                            std::string_view etag, std::string_view lastModified) {
  const ByteRange whole{Kind::kWhole, 0, size};
  // An If-Range that equals neither validator exactly means the whole file is served.
  if (!range || (ifRange && *ifRange != etag && *ifRange != lastModified)) return whole;
  if (range->size() < kUnit.size() || !EqualsNoCase(range->substr(0, kUnit.size()), kUnit)) {
    return whole;
  }
  const std::string_view spec = std::string_view(*range).substr(kUnit.size());
  // A list such as bytes=0-1,5-6 makes the text after the dash fail to parse, so the whole file is
  // served.
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return whole;
  const std::optional<uint64_t> first = Number(spec.substr(0, dash));
  const std::optional<uint64_t> last = Number(spec.substr(dash + 1));
  if (!first) {
    // The last bytes of the file.
    if (dash != 0 || !last) return whole;
    // A zero suffix, or any suffix of an empty file, cannot be satisfied.
    if (*last == 0 || size == 0) return {Kind::kUnsatisfiable, 0, 0};
    // For example, bytes=-500 on a 300-byte file gives 300 bytes from 0; on a 1000-byte file it
    // gives bytes 500 to 999.
    const uint64_t count = std::min(*last, size);
    return Part(size - count, count);
  }
  // A last value that is present but unparsable, or below first, is ignored by serving the whole
  // file; an empty one (bytes=FIRST-) runs to the end.
  if (dash + 1 < spec.size() && (!last || *last < *first)) return whole;
  if (*first >= size) return {Kind::kUnsatisfiable, 0, 0};
  // For example, bytes=100-199 on a 150-byte file gives end 150, so 50 bytes from 100.
  const uint64_t end = last && *last < size ? *last + 1 : size;
  return Part(*first, end - *first);
}

}  // namespace vrh::server
