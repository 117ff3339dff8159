#pragma once

#include <string>

#include "net/BodyBuffer.h"
#include "net/Transfer.h"

namespace vrh {

// Where a worker fetches its file: over HTTP from the web server, or from the update server.
enum class DownloadSource { kWebServer, kUpdateServer };

// The public fields of the workers that fetch a file over HTTP or from the update server.
class FetchFields : public TransferProgress {
 public:
  enum : int { kHttpNone = 0, kHttpSuccess = 1, kHttpFailure = 2 };

  // The HTTP outcome; read after IsDone.
  int HttpResult = kHttpNone;

 protected:
  // HttpGet, recording the outcome in HttpResult.
  BodyBuffer HttpFetch(const std::string& url, const TransferOptions& options);
};

}  // namespace vrh
