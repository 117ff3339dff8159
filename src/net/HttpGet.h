#pragma once

#include <string>

#include "net/BodyBuffer.h"
#include "net/Transfer.h"

namespace vrh {

// GETs url (http or https only, no redirects followed) and returns the whole body, rewound.
// Keeps options.progress at the announced size (0 until known) and the bytes received.
// NetError when the connection fails or takes longer than options.timeouts.connectMs, when the
// status is not 2xx, when nothing arrives for options.timeouts.stallMs, when the body comes
// slower than options.rateFloor allows (see LowSpeedLimit), or when the body grows
// past options.maxBodyBytes; FileCreateError when a large body cannot be kept.
BodyBuffer HttpGet(const std::string& url, const TransferOptions& options);

}  // namespace vrh
