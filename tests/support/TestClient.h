#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrh::test {

// A blocking TCP client on 127.0.0.1 for tests against real servers. Every wait is bounded by
// kGuard, so a server that never answers fails the test instead of hanging it; kGuard is no
// time-out of the code under test.
class TestClient {
 public:
  static constexpr std::chrono::milliseconds kGuard{20000};

  struct Reply {
    std::vector<uint8_t> bytes;
    bool closed = false;  // the server ended the connection (close or reset) within kGuard
  };

  // Connects from the loopback address `from` (any of 127.0.0.0/8, so that tests can play
  // several clients); std::runtime_error when the connection is refused.
  explicit TestClient(uint16_t port, const char* from = "127.0.0.1")
      : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (m_fd >= 0) close(m_fd);
      throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
    }
  }
  ~TestClient() { close(m_fd); }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // Sends everything; false when the server has gone.
  bool send(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes = bytes.subspan(static_cast<size_t>(sent));
    }
    return true;
  }
  bool send(std::string_view text) {
    return send(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }

  // Everything the server sends until it closes the connection.
  Reply readToEnd() {
    Reply reply;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    uint8_t buffer[64 * 1024];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd readable{m_fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
        return reply;
      }
      const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        reply.closed = true;
        return reply;
      }
      reply.bytes.insert(reply.bytes.end(), buffer, buffer + got);
    }
  }

  // What the server sends until text has come count times, or it closes, or kGuard passes.
  Reply readUntil(std::string_view text, size_t count = 1) {
    Reply reply;
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    uint8_t buffer[64 * 1024];
    const auto seen = [&] {
      size_t found = 0;
      const std::string_view received(reinterpret_cast<const char*>(reply.bytes.data()),
                                      reply.bytes.size());
      for (size_t at = received.find(text); at != std::string_view::npos;
           at = received.find(text, at + text.size())) {
        ++found;
      }
      return found;
    };
    while (seen() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd readable{m_fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
      const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        reply.closed = true;
        break;
      }
      reply.bytes.insert(reply.bytes.end(), buffer, buffer + got);
    }
    return reply;
  }

  // Waits until the server has sent something or closed the connection, within kGuard.
  bool waitForServer() {
    pollfd readable{m_fd, POLLIN, 0};
    return poll(&readable, 1, static_cast<int>(kGuard.count())) > 0;
  }

  // True when the server has neither sent anything nor closed the connection yet.
  bool isQuiet() {
    pollfd readable{m_fd, POLLIN, 0};
    return poll(&readable, 1, 0) == 0;
  }

 private:
  int m_fd;
};

// One request, the whole reply.
inline TestClient::Reply Exchange(uint16_t port, std::span<const uint8_t> request) {
  TestClient client(port);
  client.send(request);
  return client.readToEnd();
}

}  // namespace vrh::test
