/*
 * Implements Socket over Winsock with non-blocking sockets whose every wait runs through Poll,
 * which calls select in slices of at most kStopCheckMs while a stop is possible. Winsock is
 * started on the first Open; Open tries each resolved address against one shared deadline and
 * reports the last failure's cause.
 */
#include "net/Socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>

#include "net/Transfer.h"

namespace vrh {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void ThrowError(const std::string& what, int cause) {
  // Winsock and getaddrinfo codes are Windows system error codes, so system_category gives their
  // text.
  throw NetError(what + ": " + std::system_category().message(cause));
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped to 0 once the deadline has passed, so select returns at once.
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

SOCKET AsSocket(intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

// Winsock is started once for the process and left running.
void StartWinsock() {
  // A function-local static runs WSAStartup once, even across threads, and keeps its result, so a
  // failed start throws on every later call.
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) ThrowError("cannot start Winsock", started);
}

struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

AddrInfoList Resolve(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
  if (status != 0) ThrowError("cannot resolve " + host, status);
  return AddrInfoList(list);
}

}  // namespace

void Socket::Open(const std::string& host, int port, int connectTimeoutMs) {
  Close();
  // Winsock must be running before getaddrinfo or any socket call.
  StartWinsock();
  const AddrInfoList addresses = Resolve(host, port);
  const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs);
  int cause = WSAETIMEDOUT;
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    // WSA_FLAG_NO_HANDLE_INHERIT keeps the socket out of child processes.
    const SOCKET handle = WSASocketW(address->ai_family, address->ai_socktype,
                                     address->ai_protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET) {
      cause = WSAGetLastError();
      continue;
    }
    // Stored before connecting so Poll waits on it and Close releases it.
    m_socket = static_cast<intptr_t>(handle);
    u_long nonBlocking = 1;
    // Non-blocking, so connect returns WSAEWOULDBLOCK at once and the wait honours the deadline
    // and the stop.
    ioctlsocket(handle, FIONBIO, &nonBlocking);
    if (connect(handle, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0) return;
    cause = WSAGetLastError();
    if (cause == WSAEWOULDBLOCK) {
      if (!Poll(true, MillisecondsLeft(deadline))) {
        cause = WSAETIMEDOUT;
      } else {
        int size = sizeof cause;
        // SO_ERROR holds the connect's outcome once select reports the socket; 0 means connected.
        getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&cause), &size);
        if (cause == 0) return;
      }
    }
    Close();
  }
  ThrowError("cannot connect to " + host + ":" + std::to_string(port), cause);
}

void Socket::Close() {
  if (m_socket != kNoSocket) closesocket(AsSocket(m_socket));
  m_socket = kNoSocket;
}

bool Socket::WaitForData(int timeoutMs) {
  return Poll(false, timeoutMs);
}

size_t Socket::Read(void* buffer, size_t size, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!Poll(false, MillisecondsLeft(deadline))) return 0;
    // recv takes an int length, so larger buffers are read at most INT_MAX bytes at a time.
    const int got = recv(AsSocket(m_socket), static_cast<char*>(buffer),
                         static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
    if (got >= 0) return static_cast<size_t>(got);
    const int cause = WSAGetLastError();
    if (cause != WSAEWOULDBLOCK && cause != WSAEINTR) ThrowError("cannot read", cause);
  }
}

void Socket::SendAll(std::span<const uint8_t> bytes, int timeoutMs) {
  while (!bytes.empty()) {
    const int sent = send(AsSocket(m_socket), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)), 0);
    if (sent >= 0) {
      bytes = bytes.subspan(static_cast<size_t>(sent));
      continue;
    }
    const int cause = WSAGetLastError();
    if (cause == WSAEWOULDBLOCK) {
      if (!Poll(true, timeoutMs)) throw NetError("the peer takes no data");
    } else if (cause != WSAEINTR) {
      ThrowError("cannot send", cause);
    }
  }
}

// select() rather than WSAPoll, which misses a connection that fails. A wait that can be stopped
// looks at its stop at least every kStopCheckMs; a failed connection counts as writable, so
// that Open reads its error.
bool Socket::Poll(bool write, int timeoutMs) const {
  if (m_socket == kNoSocket) throw NetError("not connected");
  const SOCKET handle = AsSocket(m_socket);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (m_stop.stop_requested()) throw NetError("the transfer was stopped");
    const int left = MillisecondsLeft(deadline);
    const int wait = m_stop.stop_possible() ? std::min(left, kStopCheckMs) : left;
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(handle, &ready);
    FD_SET(handle, &failed);
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 microseconds.
    timeval limit{wait / 1000, (wait % 1000) * 1000};
    // The first argument is ignored by Winsock; a read watches readability, a write watches
    // writability and errors together.
    const int count = select(0, write ? nullptr : &ready, write ? &ready : nullptr,
                             write ? &failed : nullptr, &limit);
    if (count > 0) return true;
    // Time-out only once the remaining time fit in one slice.
    if (count == 0 && left <= kStopCheckMs) return false;
    if (count < 0) ThrowError("cannot wait on the connection", WSAGetLastError());
  }
}

}  // namespace vrh
