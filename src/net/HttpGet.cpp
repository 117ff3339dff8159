#include "net/HttpGet.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>

#include "net/LowSpeedLimit.h"

namespace vrh {
namespace {

using Clock = std::chrono::steady_clock;

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// libcurl's global set-up is not safe to race with a first handle on another thread.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state the callbacks share during one transfer. Callbacks run inside libcurl's C code, so
// they never throw: a failure is kept and raised once curl_easy_perform has returned.
struct Transfer {
  explicit Transfer(const TransferOptions& transferOptions)
      : options(transferOptions),
        body(transferOptions.spillDir, transferOptions.observer, transferOptions.keepBody),
        rate(options.rateFloor) {}

  const TransferOptions& options;
  BodyBuffer body;
  std::exception_ptr failure;
  bool stalled = false;
  bool tooLarge = false;
  bool tooSlow = false;
  LowSpeedLimit rate;
  curl_off_t lastReceived = 0;
  Clock::time_point lastChange = Clock::now();

  size_t Write(const char* data, size_t size) {
    if (body.Size() + static_cast<int64_t>(size) > options.maxBodyBytes) {
      tooLarge = true;
      return 0;
    }
    try {
      body.Append(std::span(reinterpret_cast<const uint8_t*>(data), size));
    } catch (...) {
      failure = std::current_exception();
      return 0;
    }
    return size;
  }

  // Non-zero aborts the transfer.
  int Progress(curl_off_t total, curl_off_t received) {
    if (options.progress) {
      options.progress->SetTotal(total);
      options.progress->SetReceived(received);
    }
    const auto now = Clock::now();
    if (received != lastReceived) {
      lastReceived = received;
      lastChange = now;
    } else if (now - lastChange >= std::chrono::milliseconds(options.timeouts.stallMs)) {
      stalled = true;
      return 1;
    }
    if (rate.IsTooSlow(received, now)) {
      tooSlow = true;
      return 1;
    }
    return 0;
  }
};

size_t OnWrite(char* data, size_t size, size_t count, void* transfer) {
  return static_cast<Transfer*>(transfer)->Write(data, size * count);
}

int OnProgress(void* transfer, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(transfer)->Progress(total, received);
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

void Configure(CURL* curl, const std::string& url, Transfer& transfer, curl_slist* headers) {
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long{transfer.options.timeouts.connectMs});
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{transfer.options.maxBodyBytes});
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
}

}  // namespace

BodyBuffer HttpGet(const std::string& url, const TransferOptions& options) {
  InitialiseCurlOnce();
  const CurlHandle curl(curl_easy_init());
  if (!curl) throw NetError("cannot start an HTTP transfer");
  Transfer transfer(options);
  const HeaderList headers = RequestHeaders();
  Configure(curl.get(), url, transfer, headers.get());
  const CURLcode result = curl_easy_perform(curl.get());
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (transfer.stalled) throw NetError("no data from " + url + " within the time-out");
  if (transfer.tooSlow) throw NetError(url + ": " + transfer.rate.Describe());
  if (transfer.tooLarge) throw NetError(url + " is larger than the limit");
  if (result != CURLE_OK) throw NetError(url + ": " + curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) throw NetError(url + ": HTTP status " + std::to_string(status));
  transfer.body.Rewind();
  return std::move(transfer.body);
}

}  // namespace vrh
