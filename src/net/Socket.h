#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <utility>


namespace vrh {

// A TCP client connection whose every wait is bounded by a time-out and ends, with a NetError,
// within kStopCheckMs of a stop asked for through stop. Failures raise NetError; the connection
// closes when the object goes. The system's sockets lie behind it: posix/Socket.cpp, or
// Winsock in win32/Socket.cpp.
class Socket {
 public:
  explicit Socket(std::stop_token stop = {}) : m_stop(std::move(stop)) {}
  ~Socket() { Close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Resolves host (any address family) and connects to the first of its addresses that accepts
  // within connectTimeoutMs, counted over all of them.
  void Open(const std::string& host, int port, int connectTimeoutMs);
  void Close();

  // True when data, or the peer's close, is ready within timeoutMs.
  bool WaitForData(int timeoutMs);
  // Up to size bytes; 0 when nothing came within timeoutMs or the peer has closed.
  size_t Read(void* buffer, size_t size, int timeoutMs);
  // Sends every byte; fails when the peer goes away or takes nothing for timeoutMs.
  void SendAll(std::span<const uint8_t> bytes, int timeoutMs);

 private:
  // Waits for the socket to be readable (or closed by the peer), or writable; false on
  // time-out.
  bool Poll(bool write, int timeoutMs) const;

  // A file descriptor, or a Winsock SOCKET; kNoSocket when not connected.
  static constexpr intptr_t kNoSocket = -1;

  std::stop_token m_stop;
  intptr_t m_socket = kNoSocket;
};

}  // namespace vrh
