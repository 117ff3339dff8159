#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "core/UpdateProtocol.h"

namespace vrh {

class KeptDownload;

// A network exchange failed: no connection, a time-out, the peer closed early, a length out of
// range, a wrong reply code or tag, an HTTP failure.
class NetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Establishing a connection; the system's own connect time-out can be minutes. Name
// resolution is not bounded by it.
inline constexpr int kConnectTimeoutMs = 15000;

// The time limits of an exchange. Production uses the defaults; tests shorten them.
struct Timeouts {
  int readMs = protocol::kTimeoutMs;  // each wait for data from a peer, and for it to take ours
  int connectMs = kConnectTimeoutMs;
  int stallMs = protocol::kTimeoutMs;  // HTTP: a transfer that receives nothing this long fails
};

// The progress counters of a fetch, written by the worker and read by the main thread while it
// runs (each a whole 32-bit value; a stale value only delays the display).
struct TransferProgress {
  std::atomic<int32_t> BytesTotal{0};
  std::atomic<int32_t> BytesReceived{0};

  void ResetProgress() {
    BytesTotal.store(0, std::memory_order_relaxed);
    BytesReceived.store(0, std::memory_order_relaxed);
  }
  void SetTotal(int64_t bytes) { BytesTotal.store(Clamp(bytes), std::memory_order_relaxed); }
  void SetReceived(int64_t bytes) { BytesReceived.store(Clamp(bytes), std::memory_order_relaxed); }

 private:
  static int32_t Clamp(int64_t bytes) {
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, std::numeric_limits<int32_t>::max()));
  }
};

// The lowest average rate a transfer may keep (see LowSpeedLimit); production takes it from
// the deployment.
struct RateFloor {
  int64_t bytesPerSecond = 1024;  // 0: no floor
  int seconds = 60;
};

// The floor that holds under a cap of capBytesPerSecond (0: none): at most half the cap, so
// that the cap alone never makes a transfer too slow.
inline RateFloor FloorUnderCap(RateFloor floor, int64_t capBytesPerSecond) {
  if (capBytesPerSecond > 0) {
    floor.bytesPerSecond = std::min(floor.bytesPerSecond, capBytesPerSecond / 2);
  }
  return floor;
}

// Sees a body's bytes in order as they arrive, so work on them (a signature's hash) goes on
// while the transfer does.
class BodyObserver {
 public:
  virtual ~BodyObserver() = default;
  virtual void Received(std::span<const uint8_t> bytes) = 0;
};

// What a transfer needs besides its request.
struct TransferOptions {
  Timeouts timeouts;
  int64_t maxBodyBytes = 0;              // a longer body or message fails before it is read
  std::filesystem::path spillDir;        // where a large body is kept (see BodyBuffer)
  TransferProgress* progress = nullptr;  // counters to keep up to date, if any
  RateFloor rateFloor;
  BodyObserver* observer = nullptr;  // shown the response body as it arrives, if any
  bool keepBody = true;              // false: the observer alone takes the body (BodyBuffer)
  int64_t maxBytesPerSecond = 0;     // the most the body may arrive at (RateCap); 0: no cap
  std::string httpProxy;             // HTTP: "host:port" of the proxy; empty: the system's
  std::stop_token stop = {};         // a stop asked for ends the transfer with a NetError
  // Over HTTP, if set: the body goes on from the bytes kept there, and is kept there as it
  // arrives when the server names the file (see HttpGet).
  KeptDownload* kept = nullptr;
};

// How long a transfer may go without looking at its stop.
inline constexpr int kStopCheckMs = 100;

}  // namespace vrh
