#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "server/Repository.h"
#include "server/RequestLog.h"
#include "server/ServerOptions.h"

namespace httplib {
class Server;
}

namespace vrh::server {

// The web server's updates folder for tests and the demo: GET /updates/NAME answers the
// repository's file NAME (found by listing the folder, so no path from a request reaches the
// file system); everything else is 404. Files are sent in chunks as they are read. One request
// per connection. Production serves the folder from nginx.
class WebFolder {
 public:
  static constexpr const char* kPrefix = "/updates/";

  // Binds (port 0 takes a free one) and serves on a thread of its own until destroyed.
  // std::runtime_error when the address and port cannot be bound.
  WebFolder(const Repository& repository, const std::string& bindAddress, uint16_t port,
            const ServerLimits& limits, RequestLog& log);
  ~WebFolder();
  WebFolder(const WebFolder&) = delete;
  WebFolder& operator=(const WebFolder&) = delete;

  uint16_t port() const { return m_port; }

 private:
  std::unique_ptr<httplib::Server> m_server;
  uint16_t m_port = 0;
  std::thread m_thread;
};

}  // namespace vrh::server
