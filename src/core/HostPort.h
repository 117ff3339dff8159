#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vrh {

// A server address as operators write it: "host", "host:port", "[v6]" or "[v6]:port"; an IPv6
// address without brackets ("::1") has no port.
struct HostPort {
  std::string host;  // without brackets
  std::optional<int> port;

  // std::invalid_argument when the host is empty, a bracket is unmatched or the port is not a
  // number from 1 to 65535.
  static HostPort Parse(std::string_view text);
};

}  // namespace vrh
