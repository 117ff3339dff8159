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
//
// With options.kept, the transfer resumes: the bytes kept are shown to options.observer first,
// read back from the disk, then only the rest is asked for, on condition that the file is still
// the one they came from (Range, If-Range); ServerFileChanged when the server answers with
// another file, which leaves what was kept to the caller. A body that starts afresh is kept
// there as it arrives when the server names its length and a validator (ETag or
// Last-Modified). The body returned then reads from the kept file.
BodyBuffer HttpGet(const std::string& url, const TransferOptions& options);

// The file on the server is no longer the one whose first bytes were kept.
class ServerFileChanged : public NetError {
 public:
  using NetError::NetError;
};

}  // namespace vrh
