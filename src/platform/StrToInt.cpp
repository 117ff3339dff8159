/*
 * Parses the whole text as a base-10 int32 with std::from_chars; throws ConvertError when the text
 * is empty, malformed, out of range or has trailing characters.
 */
#include "platform/StrToInt.h"

#include <charconv>
#include <string>

namespace vrh {

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The stop != end test rejects trailing text such as "12x", whose "12" prefix from_chars would
  // otherwise accept.
  if (text.empty() || error != std::errc() || stop != end) {
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
  }
  return value;
}

}  // namespace vrh
