#include "net/HttpGet.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/Errors.h"
#include "net/HttpTransport.h"
#include "net/KeptDownload.h"
#include "net/LowSpeedLimit.h"
#include "net/RateCap.h"

namespace vrh {
namespace {

using Clock = std::chrono::steady_clock;

// What a response names its file by, when it can be kept and resumed: a strong ETag, else the
// Last-Modified date (a weak ETag cannot ask for a part), and the length.
std::optional<ServerFile> Identify(const HttpHead& head) {
  if (head.contentLength <= 0) return std::nullopt;
  const bool strongTag = IsUsableValidator(head.etag) && !head.etag.starts_with("W/");
  const std::string& validator = strongTag ? head.etag : head.lastModified;
  if (!IsUsableValidator(validator)) return std::nullopt;
  return ServerFile{validator, head.contentLength};
}

// Whether a Content-Range ("bytes FIRST-LAST/LENGTH") is the rest of a file of length bytes
// from offset on.
bool IsRestFrom(std::string_view contentRange, int64_t offset, int64_t length) {
  const std::string expected = "bytes " + std::to_string(offset) + "-" +
                               std::to_string(length - 1) + "/" + std::to_string(length);
  return contentRange == expected;
}

// What one transfer has received, held to the transfer's limits. The transport calls it from
// inside its C code, so it never throws: a failure is kept and raised once the transport has
// returned.
struct Transfer final : HttpReceiver {
  explicit Transfer(const TransferOptions& transferOptions)
      : options(transferOptions),
        body(transferOptions.spillDir, transferOptions.observer, transferOptions.keepBody),
        rate(options.rateFloor),
        cap(options.maxBytesPerSecond) {}

  const TransferOptions& options;
  BodyBuffer body;
  std::exception_ptr failure;
  bool stalled = false;
  bool tooLarge = false;
  bool tooSlow = false;
  bool stopped = false;
  LowSpeedLimit rate;
  RateCap cap;
  int64_t lastReceived = 0;
  Clock::time_point lastChange = Clock::now();
  int64_t offset = 0;    // the bytes kept before this transfer
  bool changed = false;  // the server's file is not the one they came from

  // Shows the kept bytes to the observer and asks the request for the rest only.
  void Resume(HttpRequest& request) {
    KeptDownload& kept = *options.kept;
    if (kept.Size() >= options.maxBodyBytes) kept.Discard();
    if (kept.Size() == 0) return;
    body.Continue(kept.Continue(), kept.BodyStart(), kept.Size());
    body.Replay([&](int64_t shown) {
      Show(kept.File().length, shown);
      if (options.stop.stop_requested()) throw NetError(request.url + ": the transfer was stopped");
    });
    offset = kept.Size();
    rate = LowSpeedLimit(options.rateFloor);  // the network's part starts now
    lastChange = Clock::now();
    request.rangeFrom = offset;
    request.ifRange = kept.File().validator;
    request.maxBodyBytes -= offset;
  }

  // A resumed transfer goes on only with the rest of the same file; one from the start keeps
  // its body when the server names the file.
  bool Head(const HttpHead& head) override {
    if (options.kept == nullptr) return true;
    if (offset > 0) {
      changed =
          head.status != 206 || !IsRestFrom(head.contentRange, offset, options.kept->File().length);
      return !changed;
    }
    const std::optional<ServerFile> file = Identify(head);
    if (head.status != 200 || !file) return true;
    try {
      std::unique_ptr<ScratchFile> kept = options.kept->Begin(*file);
      body.Continue(std::move(kept), options.kept->BodyStart(), 0);
    } catch (const FileCreateError&) {
      options.kept->Discard();  // the body is then held as any other
    }
    return true;
  }

  bool Receive(std::span<const uint8_t> bytes) override {
    if (body.Size() + static_cast<int64_t>(bytes.size()) > options.maxBodyBytes) {
      tooLarge = true;
      return false;
    }
    try {
      body.Append(bytes);
    } catch (...) {
      failure = std::current_exception();
      return false;
    }
    if (!WaitUnderCap(cap, static_cast<int64_t>(bytes.size()), options.stop)) {
      stopped = true;
      return false;
    }
    return true;
  }

  bool Progress(int64_t total, int64_t received) override {
    if (options.stop.stop_requested()) {
      stopped = true;
      return false;
    }
    Show(total > 0 ? total + offset : 0, received + offset);
    const auto now = Clock::now();
    if (received != lastReceived) {
      lastReceived = received;
      lastChange = now;
    } else if (now - lastChange >= std::chrono::milliseconds(options.timeouts.stallMs)) {
      stalled = true;
      return false;
    }
    if (rate.IsTooSlow(received, now)) {
      tooSlow = true;
      return false;
    }
    return true;
  }

  void Show(int64_t total, int64_t received) const {
    if (options.progress == nullptr) return;
    options.progress->SetTotal(total);
    options.progress->SetReceived(received);
  }
};

}  // namespace

BodyBuffer HttpGet(const std::string& url, const TransferOptions& options) {
  Transfer transfer(options);
  HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = options.timeouts.connectMs;
  request.maxBodyBytes = options.maxBodyBytes;
  request.stallTimeoutMs = options.timeouts.stallMs;
  request.proxy = options.httpProxy;
  request.readSize = transfer.cap.ReadSize(HttpRequest::kLargestRead);
  if (options.kept != nullptr) transfer.Resume(request);
  const HttpOutcome outcome = ProgramHttpTransport().Get(request, transfer);
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (transfer.changed) {
    throw ServerFileChanged(url + ": the file changed on the server since its first part arrived");
  }
  if (transfer.stopped) throw NetError(url + ": the transfer was stopped");
  if (transfer.stalled) throw NetError("no data from " + url + " within the time-out");
  if (transfer.tooSlow) throw NetError(url + ": " + transfer.rate.Describe());
  if (transfer.tooLarge) throw NetError(url + " is larger than the limit");
  const std::string where =
      options.httpProxy.empty() ? url : url + " through the proxy " + options.httpProxy;
  // An error status says more than the transport's words for it.
  if (!outcome.error.empty() && outcome.status < 400) throw NetError(where + ": " + outcome.error);
  if (outcome.status < 200 || outcome.status > 299) {
    throw NetError(where + ": HTTP status " + std::to_string(outcome.status));
  }
  transfer.body.Rewind();
  return std::move(transfer.body);
}

}  // namespace vrh
