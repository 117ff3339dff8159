/*
 * Implements Socket on POSIX with non-blocking descriptors: every wait goes through Poll, which
 * sleeps in slices of at most kStopCheckMs while a stop is possible, so stops are seen during
 * connects, reads and sends. Open tries each resolved address in turn and reports the last
 * failure's cause.
 */
#include "net/Socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "net/Transfer.h"

namespace vrh {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void ThrowErrno(const std::string& what, int cause) {
  throw NetError(what + ": " + std::generic_category().message(cause));
}

// Negative once the deadline has passed, clamped to 0 so poll returns at once.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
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
  if (status != 0) throw NetError("cannot resolve " + host + ": " + gai_strerror(status));
  return AddrInfoList(list);
}

int AsFd(intptr_t socket) {
  return static_cast<int>(socket);
}

}  // namespace

void Socket::Open(const std::string& host, int port, int connectTimeoutMs) {
  Close();
  const AddrInfoList addresses = Resolve(host, port);
  // One deadline for all addresses: a slow first address leaves less time for the next.
  const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs);
  int cause = ETIMEDOUT;
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    // Non-blocking, so connect returns at once with EINPROGRESS and the wait can honour the
    // deadline and the stop.
    m_socket = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address->ai_protocol);
    if (m_socket < 0) {
      cause = errno;
      m_socket = kNoSocket;
      continue;
    }
    if (connect(AsFd(m_socket), address->ai_addr, address->ai_addrlen) == 0) return;
    cause = errno;
    if (cause == EINPROGRESS) {
      if (!Poll(true, MillisecondsLeft(deadline))) {
        cause = ETIMEDOUT;
      } else {
        socklen_t size = sizeof cause;
        // SO_ERROR holds the pending connect's outcome once the socket is writable; 0 means
        // connected.
        getsockopt(AsFd(m_socket), SOL_SOCKET, SO_ERROR, &cause, &size);
        if (cause == 0) return;
      }
    }
    Close();
  }
  ThrowErrno("cannot connect to " + host + ":" + std::to_string(port), cause);
}

void Socket::Close() {
  if (m_socket != kNoSocket) close(AsFd(m_socket));
  m_socket = kNoSocket;
}

bool Socket::WaitForData(int timeoutMs) {
  return Poll(false, timeoutMs);
}

size_t Socket::Read(void* buffer, size_t size, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // A time-out and a peer's close both come out as 0, the first through Poll and the second
    // through recv.
    if (!Poll(false, MillisecondsLeft(deadline))) return 0;
    const ssize_t got = recv(AsFd(m_socket), buffer, size, 0);
    if (got >= 0) return static_cast<size_t>(got);
    // A readiness that vanishes or an interrupt retries against the same deadline.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ThrowErrno("cannot read", errno);
  }
}

void Socket::SendAll(std::span<const uint8_t> bytes, int timeoutMs) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t sent = send(AsFd(m_socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes = bytes.subspan(static_cast<size_t>(sent));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Each wait gets a full timeoutMs, so a peer that takes a little at a time is not timed out.
      if (!Poll(true, timeoutMs)) throw NetError("the peer takes no data");
    } else if (errno != EINTR) {
      ThrowErrno("cannot send", errno);
    }
  }
}

// A wait that can be stopped looks at its stop at least every kStopCheckMs.
bool Socket::Poll(bool write, int timeoutMs) const {
  if (m_socket == kNoSocket) throw NetError("not connected");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (m_stop.stop_requested()) throw NetError("the transfer was stopped");
    const int left = MillisecondsLeft(deadline);
    pollfd entry{AsFd(m_socket), static_cast<short>(write ? POLLOUT : POLLIN), 0};
    const int ready = poll(&entry, 1, m_stop.stop_possible() ? std::min(left, kStopCheckMs) : left);
    if (ready > 0) return true;
    // Time-out only once the remaining time fit in one slice: a 250 ms wait with a stop polls 100,
    // 100, then about 50 before returning false.
    if (ready == 0 && left <= kStopCheckMs) return false;
    if (ready < 0 && errno != EINTR) ThrowErrno("cannot wait on the connection", errno);
  }
}

}  // namespace vrh
