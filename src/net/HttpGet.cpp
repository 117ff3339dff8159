#include "net/HttpGet.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <utility>

#include "net/HttpTransport.h"
#include "net/LowSpeedLimit.h"

namespace vrh {
namespace {

using Clock = std::chrono::steady_clock;

// What one transfer has received, held to the transfer's limits. The transport calls it from
// inside its C code, so it never throws: a failure is kept and raised once the transport has
// returned.
struct Transfer final : HttpReceiver {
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
  bool stopped = false;
  LowSpeedLimit rate;
  int64_t lastReceived = 0;
  Clock::time_point lastChange = Clock::now();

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
    return true;
  }

  bool Progress(int64_t total, int64_t received) override {
    if (options.stop.stop_requested()) {
      stopped = true;
      return false;
    }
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
      return false;
    }
    if (rate.IsTooSlow(received, now)) {
      tooSlow = true;
      return false;
    }
    return true;
  }
};

}  // namespace

BodyBuffer HttpGet(const std::string& url, const TransferOptions& options) {
  Transfer transfer(options);
  const HttpOutcome outcome =
      ProgramHttpTransport().Get(
          {url, options.timeouts.connectMs, options.maxBodyBytes, options.timeouts.stallMs},
          transfer);
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (transfer.stopped) throw NetError(url + ": the transfer was stopped");
  if (transfer.stalled) throw NetError("no data from " + url + " within the time-out");
  if (transfer.tooSlow) throw NetError(url + ": " + transfer.rate.Describe());
  if (transfer.tooLarge) throw NetError(url + " is larger than the limit");
  if (!outcome.error.empty()) throw NetError(url + ": " + outcome.error);
  if (outcome.status < 200 || outcome.status > 299) {
    throw NetError(url + ": HTTP status " + std::to_string(outcome.status));
  }
  transfer.body.Rewind();
  return std::move(transfer.body);
}

}  // namespace vrh
