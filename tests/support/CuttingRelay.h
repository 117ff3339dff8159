#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/ScriptedPeer.h"

namespace vrh::test {

// A flaky link on 127.0.0.1 in front of a web server on another port, one request at a time:
// it passes each request on (asking the server to close after its answer) and the answer back,
// and can cut an answer after some of its bytes, as a dropped line does: closed then, or held
// open and silent until released (a client to be killed in the middle of a download). While it
// is down it closes every connection at once. It keeps every request head and counts the bytes
// of each answer that the server sent through it.
class CuttingRelay {
 public:
  explicit CuttingRelay(int serverPort)
      : m_serverPort(serverPort), m_peer([this](PeerConnection& c) { Relay(c); }) {}

  std::string Host() const { return "127.0.0.1:" + std::to_string(m_peer.port()); }

  // What follows a cut: the link goes on, goes down (SetDown), or holds the cut connection.
  enum class Then { kGoOn, kGoDown, kHold };

  // The next answer to a request for name (in its request line, "/name ") ends after this
  // many of its bytes, head included.
  void CutNext(const std::string& name, int64_t bytes, Then then = Then::kGoOn) {
    const std::lock_guard lock(m_mutex);
    m_cut = Cut{"/" + name + " ", bytes, then};
  }
  void SetDown(bool down) {
    const std::lock_guard lock(m_mutex);
    m_down = down;
  }
  // True once an answer is held.
  bool WaitUntilHolding() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_holding; });
  }
  void Release() {
    const std::lock_guard lock(m_mutex);
    m_holding = false;
  }

  std::vector<std::string> RequestHeads() {
    const std::lock_guard lock(m_mutex);
    return m_heads;
  }
  // The bytes the server sent of each answer, in order.
  std::vector<int64_t> AnswerBytes() {
    const std::lock_guard lock(m_mutex);
    return m_answerBytes;
  }

 private:
  struct Cut {
    std::string target;
    int64_t after = 0;
    Then then = Then::kGoOn;
  };

  void Relay(PeerConnection& client) {
    std::string head = client.receiveHttpHead();
    std::unique_lock lock(m_mutex);
    m_heads.push_back(head);
    if (m_down || head.size() < 4) return;
    std::optional<Cut> cut;
    if (m_cut && head.substr(0, head.find('\r')).find(m_cut->target) != std::string::npos) {
      cut = std::exchange(m_cut, std::nullopt);
    }
    const int64_t limit = cut ? cut->after : INT64_MAX;
    lock.unlock();
    const int server = Connect();
    if (server < 0) return;
    head.insert(head.size() - 2, "Connection: close\r\n");
    ::send(server, head.data(), head.size(), MSG_NOSIGNAL);
    int64_t passed = 0;
    std::vector<uint8_t> buffer(64 * 1024);
    for (;;) {
      const ssize_t got = recv(server, buffer.data(), buffer.size(), 0);
      if (got <= 0) break;
      const int64_t take = std::min<int64_t>(got, limit - passed);
      client.send(std::span(buffer.data(), static_cast<size_t>(take)));
      passed += take;
      if (passed >= limit) break;
    }
    close(server);
    lock.lock();
    m_answerBytes.push_back(passed);
    if (cut && cut->then == Then::kGoDown) m_down = true;
    if (cut && cut->then == Then::kHold) {
      m_holding = true;
      m_changed.notify_all();
      lock.unlock();
      client.waitFor([this] {
        const std::lock_guard released(m_mutex);
        return !m_holding;
      });
    }
  }

  int Connect() const {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_serverPort));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  int m_serverPort;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_heads;
  std::vector<int64_t> m_answerBytes;
  std::optional<Cut> m_cut;
  bool m_holding = false;
  bool m_down = false;
  ScriptedPeer m_peer;  // last: stops before the rest goes
};

}  // namespace vrh::test
