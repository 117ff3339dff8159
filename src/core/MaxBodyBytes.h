#pragma once

#include <cstdint>

namespace vrh {

// The largest answer accepted from a peer, per frame, unless deployment.ini sets MAX_BODY_BYTES.
inline constexpr int64_t kDefaultMaxBodyBytes = int64_t{1} << 30;

}  // namespace vrh
