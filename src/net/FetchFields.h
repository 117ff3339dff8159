#pragma once

#include <string>

#include "net/BodyBuffer.h"
#include "net/Transfer.h"

namespace vrh {

// The public fields of the workers that fetch a file over HTTP or from the update server.
class FetchFields : public TransferProgress {
 public:
  enum : int { kHttpNone = 0, kHttpSuccess = 1, kHttpFailure = 2 };

  // Set before start(): false fetches over HTTP from the web server.
  bool UseUpdateServer = false;
  // The HTTP outcome; read after IsDone.
  int HttpResult = kHttpNone;

 protected:
  // HttpGet, recording the outcome in HttpResult.
  BodyBuffer HttpFetch(const std::string& url, const TransferOptions& options);
};

}  // namespace vrh
