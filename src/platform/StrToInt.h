#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace vrh {

// A text that should have been an integer was not; the message is
// "'<text>' is not a valid integer value".
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The strict conversion of a decimal integer: an optional minus sign and digits, nothing else,
// within the 32-bit range. ConvertError otherwise.
int32_t StrToInt(std::string_view text);

}  // namespace vrh
