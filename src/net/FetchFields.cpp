/*
 * HttpFetch resets HttpResult and then records success or failure depending on whether HttpGet
 * returns or throws; any exception still propagates to the caller.
 */
#include "net/FetchFields.h"

#include "net/HttpGet.h"

namespace vrh {

BodyBuffer FetchFields::HttpFetch(const std::string& url, const TransferOptions& options) {
  HttpResult = kHttpNone;
  try {
    BodyBuffer body = HttpGet(url, options);
    HttpResult = kHttpSuccess;
    return body;
  } catch (...) {
    HttpResult = kHttpFailure;
    throw;
  }
}

}  // namespace vrh
