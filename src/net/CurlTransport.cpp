#include "net/CurlTransport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vrh {
namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// libcurl's global set-up is not safe to race with a first handle on another thread.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning a count other than size, or non-zero from the progress callback, ends the transfer.
size_t OnWrite(char* data, size_t size, size_t count, void* receiver) {
  const std::span bytes(reinterpret_cast<const uint8_t*>(data), size * count);
  return static_cast<HttpReceiver*>(receiver)->Receive(bytes) ? bytes.size() : 0;
}

int OnProgress(void* receiver, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  return static_cast<HttpReceiver*>(receiver)->Progress(total, received) ? 0 : 1;
}

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// A package is taken byte for byte as it lies on the server: no content encoding is asked for,
// and libcurl decodes none.
HeaderList RequestHeaders() {
  return HeaderList(curl_slist_append(nullptr, "Accept-Encoding: identity"));
}

void Configure(CURL* curl, const HttpRequest& request, HttpReceiver& receiver,
               curl_slist* headers) {
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long{request.connectTimeoutMs});
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{request.maxBodyBytes});
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &receiver);
}

}  // namespace

HttpOutcome CurlTransport::Get(const HttpRequest& request, HttpReceiver& receiver) const {
  InitialiseCurlOnce();
  const CurlHandle curl(curl_easy_init());
  if (!curl) return {"cannot start an HTTP transfer"};
  const HeaderList headers = RequestHeaders();
  Configure(curl.get(), request, receiver, headers.get());
  const CURLcode result = curl_easy_perform(curl.get());
  HttpOutcome outcome;
  if (result != CURLE_OK) outcome.error = curl_easy_strerror(result);
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  return outcome;
}

}  // namespace vrh
