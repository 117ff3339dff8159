#pragma once

#include "net/HttpTransport.h"

namespace vrh {

// HTTP through Windows' own client, WinHTTP, with the system's proxy settings (the Windows half
// of the transport: win32/WinHttpTransport.cpp). It keeps libcurl's rules and words
// (CurlTransport): no redirects followed, no content encoding, a status of 400 or more fails
// without its body, a body announced longer than the limit fails before it is read.
class WinHttpTransport final : public HttpTransport {
 public:
  HttpOutcome Get(const HttpRequest& request, HttpReceiver& receiver) const override;
};

}  // namespace vrh
