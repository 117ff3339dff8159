#pragma once

#include <string>

#include "core/CStream.h"
#include "net/BodyBuffer.h"
#include "net/Transfer.h"

// One request and its response on a fresh connection, in the frames of core/UpdateProtocol.h.
// Every wait for data is bounded by options.timeouts.readMs, the reply fails when it comes
// slower than options.rateFloor allows (see LowSpeedLimit), and a body or message longer than
// options.maxBodyBytes fails before any of it is read. NetError for a failure of the exchange,
// FileCreateError when a large body cannot be kept. The connection is closed on return.
namespace vrh {

// Sends a finished update-server request (see protocol::FinishFrame) and returns the response
// body, rewound. Keeps options.progress at the body length and the bytes received. A response
// whose command code is not the request's fails once its whole body has been read.
BodyBuffer ExchangeWithUpdateServer(const std::string& host, int port, const CStream& request,
                                    const TransferOptions& options);

// Sends the scrambled message with its length prefix and returns the reply message, still
// scrambled.
BodyBuffer ExchangeWithGameServer(const std::string& host, int port, const CStream& message,
                                  const TransferOptions& options);

}  // namespace vrh
