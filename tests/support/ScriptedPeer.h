#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vrh::test {

// One accepted connection as a script sees it. Every wait also ends when the peer is stopped,
// so a script never outlives its ScriptedPeer.
class PeerConnection {
 public:
  PeerConnection(int fd, int stopFd) : m_fd(fd), m_stopFd(stopFd) {
    const int on = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }

  // Reads exactly n bytes; fewer only when the client closes first or the peer stops.
  std::vector<uint8_t> receive(size_t n) {
    std::vector<uint8_t> bytes(n);
    size_t have = 0;
    while (have < n) {
      const size_t got = readSome(bytes.data() + have, n - have);
      if (got == 0) break;
      have += got;
    }
    bytes.resize(have);
    return bytes;
  }

  // Reads up to the blank line that ends an HTTP request head; returns the head.
  std::string receiveHttpHead() {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      char c;
      if (readSome(reinterpret_cast<uint8_t*>(&c), 1) == 0) break;
      head += c;
    }
    return head;
  }

  // Reads and records until the client closes its end (or the peer stops).
  void waitForClientClose() {
    uint8_t sink[4096];
    while (readSome(sink, sizeof sink) > 0) {
    }
  }

  // Returns once condition() holds, checking it every few milliseconds, or when the peer stops.
  void waitFor(const std::function<bool()>& condition) {
    while (!condition() && !waitReadable(m_stopFd, 5)) {
    }
  }

  void send(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;  // the client went away; the script goes on regardless
      bytes = bytes.subspan(static_cast<size_t>(sent));
    }
  }
  void send(std::string_view text) {
    send(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  // Each piece in a send of its own.
  void sendInPieces(std::span<const uint8_t> bytes, size_t pieceSize) {
    for (size_t at = 0; at < bytes.size(); at += pieceSize) {
      send(bytes.subspan(at, std::min(pieceSize, bytes.size() - at)));
    }
  }

  // Sends the bytes one at a time, pauseMs apart, until all are sent, the client goes away or
  // the peer stops: a peer that is slow on purpose.
  void trickle(std::span<const uint8_t> bytes, int pauseMs) {
    for (const uint8_t byte : bytes) {
      if (::send(m_fd, &byte, 1, MSG_NOSIGNAL) <= 0 || waitReadable(m_stopFd, pauseMs)) return;
    }
  }

  // Everything read so far.
  const std::vector<uint8_t>& received() const { return m_received; }

 private:
  // 0 when the client closed or the peer stopped.
  size_t readSome(uint8_t* dst, size_t n) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) return 0;
    const ssize_t got = recv(m_fd, dst, n, 0);
    if (got <= 0) return 0;
    m_received.insert(m_received.end(), dst, dst + got);
    return static_cast<size_t>(got);
  }

  static bool waitReadable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) > 0;
  }

  int m_fd;
  int m_stopFd;
  std::vector<uint8_t> m_received;
};

// A TCP peer on 127.0.0.1 (a free port) that plays a script against each connection it accepts,
// one connection at a time, on a thread of its own; the connection is closed when the script
// returns. Tests use it to answer clients byte by byte, and to misbehave on purpose: stay
// silent, close early, send a body in pieces.
class ScriptedPeer {
 public:
  using Script = std::function<void(PeerConnection&)>;

  explicit ScriptedPeer(Script script) : m_script(std::move(script)) {
    if (pipe(m_stop) != 0) throw std::runtime_error("pipe");
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
  }

  ~ScriptedPeer() {
    const char stop = 1;
    [[maybe_unused]] const ssize_t ignored = write(m_stop[1], &stop, 1);
    m_thread.join();
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  int port() const { return m_port; }

  // The bytes the client sent on connection `index` (0 = the first), once its script has ended;
  // empty if that connection does not end within a generous safety limit.
  std::vector<uint8_t> receivedBy(size_t index) {
    std::unique_lock lock(m_mutex);
    m_finished.wait_for(lock, std::chrono::seconds(30),
                        [&] { return m_received.size() > index || m_stopped; });
    return index < m_received.size() ? m_received[index] : std::vector<uint8_t>{};
  }

 private:
  void serve() {
    for (;;) {
      pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) break;
      const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      PeerConnection connection(fd, m_stop[0]);
      m_script(connection);
      close(fd);
      std::lock_guard lock(m_mutex);
      m_received.push_back(connection.received());
      m_finished.notify_all();
    }
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_finished.notify_all();
  }

  Script m_script;
  int m_stop[2] = {-1, -1};
  int m_listener = -1;
  int m_port = 0;
  std::mutex m_mutex;
  std::condition_variable m_finished;
  std::vector<std::vector<uint8_t>> m_received;
  bool m_stopped = false;
  std::thread m_thread;
};

}  // namespace vrh::test
