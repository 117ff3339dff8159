#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "core/CStream.h"
#include "core/UpdateProtocol.h"

namespace vrh::test {

// An update server on 127.0.0.1 that answers from a script, for the faults the reference
// server never makes. Each command maps to a function of the request's payload that gives the
// response body, or nothing to close the connection unanswered; unscripted commands close too.
// Connections are served one at a time, as the launcher makes them.
class ScriptedUpdateServer {
 public:
  using Answer = std::function<std::optional<std::string>(CStream& payload)>;

  explicit ScriptedUpdateServer(std::map<int32_t, Answer> script) : m_script(std::move(script)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
    listen(m_listener, 8);
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~ScriptedUpdateServer() {
    shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    close(m_listener);
  }
  ScriptedUpdateServer(const ScriptedUpdateServer&) = delete;
  ScriptedUpdateServer& operator=(const ScriptedUpdateServer&) = delete;

  int port() const { return m_port; }

  // Body fields in the wire encoding.
  static std::string String(const std::string& text) { return text + '\0'; }
  static std::string Int(int32_t value) {
    CStream stream;
    stream.WriteInt(value);
    return {stream.Bytes().begin(), stream.Bytes().end()};
  }

 private:
  void Serve() {
    for (int client; (client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      Respond(client);
      close(client);
    }
  }

  void Respond(int client) {
    std::string header;
    if (!ReadExactly(client, protocol::kHeaderSize, header)) return;
    CStream fields(std::span(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    int32_t command = 0;
    int32_t length = 0;
    fields.ReadInt(command);
    fields.ReadInt(length);
    std::string payload;
    if (length < 0 || !ReadExactly(client, static_cast<size_t>(length), payload)) return;
    const auto scripted = m_script.find(command);
    if (scripted == m_script.end()) return;
    CStream request(std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    const std::optional<std::string> body = scripted->second(request);
    if (!body) return;
    const std::string response = Int(command) + Int(static_cast<int32_t>(body->size())) + *body;
    for (size_t sent = 0; sent < response.size();) {
      const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  static bool ReadExactly(int client, size_t size, std::string& out) {
    out.resize(size);
    for (size_t got = 0; got < size;) {
      const ssize_t n = recv(client, out.data() + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  std::map<int32_t, Answer> m_script;
  int m_listener = -1;
  int m_port = 0;
  std::thread m_thread;
};

}  // namespace vrh::test
