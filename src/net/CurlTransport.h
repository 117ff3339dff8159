#pragma once

#include "net/HttpTransport.h"

namespace vrh {

// HTTP through libcurl.
class CurlTransport final : public HttpTransport {
 public:
  HttpOutcome Get(const HttpRequest& request, HttpReceiver& receiver) const override;
};

}  // namespace vrh
