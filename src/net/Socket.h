#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <utility>

#include "platform/posix/UniqueFd.h"

namespace vrh {

// A TCP client connection whose every wait is bounded by a time-out and ends, with a NetError,
// within kStopCheckMs of a stop asked for through stop. Failures raise NetError; the connection
// closes when the object goes.
class Socket {
 public:
  explicit Socket(std::stop_token stop = {}) : m_stop(std::move(stop)) {}

  // Resolves host (any address family) and connects to the first of its addresses that accepts
  // within connectTimeoutMs, counted over all of them.
  void Open(const std::string& host, int port, int connectTimeoutMs);
  void Close() { m_fd.reset(); }

  // True when data, or the peer's close, is ready within timeoutMs.
  bool WaitForData(int timeoutMs);
  // Up to size bytes; 0 when nothing came within timeoutMs or the peer has closed.
  size_t Read(void* buffer, size_t size, int timeoutMs);
  // Sends every byte; fails when the peer goes away or takes nothing for timeoutMs.
  void SendAll(std::span<const uint8_t> bytes, int timeoutMs);

 private:
  // poll() on the socket for events, retried after signals; false on time-out.
  bool Poll(short events, int timeoutMs) const;

  std::stop_token m_stop;
  UniqueFd m_fd;
};

}  // namespace vrh
