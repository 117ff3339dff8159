#pragma once

#include <string>

namespace vrh {

// The machine's own IPv4 address in dotted decimal: the first IPv4 address its host name
// resolves to; empty when the name cannot be read or resolved.
std::string GetInternalAddress();

}  // namespace vrh
