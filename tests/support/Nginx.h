#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/TempDir.h"

namespace vrh::test {

// A real nginx in the foreground serving folder at http://127.0.0.1:port()/updates/, the way a
// production web server serves the updates folder. Everything it writes stays in a temporary
// directory; it is stopped with the object.
class Nginx {
 public:
  explicit Nginx(const std::filesystem::path& folder) : m_port(FreePort()) {
    Start(Config(folder));
  }
  // A configuration of the caller's, which lists port among those it listens on:
  // config(MainLines(), HttpLines()) gives the whole text.
  Nginx(uint16_t port,
        const std::function<std::string(const std::string& main, const std::string& http)>& config)
      : m_port(port) {
    Start(config(MainLines(), HttpLines()));
  }
  // A fast shutdown through the master, which ends its workers too.
  ~Nginx() {
    m_process->signal(SIGTERM);
    m_process->wait();
  }
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;

  uint16_t port() const { return m_port; }
  std::string updatesUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/updates/";
  }

 private:
  void Start(const std::string& config) {
    const std::filesystem::path conf = m_dir / "nginx.conf";
    WriteFile(conf, config);
    m_process = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/sbin/nginx", "-p", m_dir.path().string(), "-e", (m_dir / "error.log").string(), "-c",
        conf.string(), "-g", "daemon off;"});
    WaitUntilListening();
  }

  // The main context: one worker, its pid file in the temporary directory.
  std::string MainLines() const {
    return "worker_processes 1;\n"
           "user root root;\n"
           "pid " +
           (m_dir / "nginx.pid").string() + ";\n" + "events { worker_connections 64; }\n";
  }

  // The http context's temporary folders in the temporary directory, and no access log.
  std::string HttpLines() const {
    const std::string dir = m_dir.path().string();
    return "  access_log off;\n"
           "  client_body_temp_path " +
           dir +
           "/body;\n"
           "  proxy_temp_path " +
           dir +
           "/proxy;\n"
           "  fastcgi_temp_path " +
           dir +
           "/fastcgi;\n"
           "  uwsgi_temp_path " +
           dir +
           "/uwsgi;\n"
           "  scgi_temp_path " +
           dir + "/scgi;\n";
  }

  std::string Config(const std::filesystem::path& folder) const {
    return MainLines() + "http {\n" + HttpLines() +
           "  server {\n"
           "    listen 127.0.0.1:" +
           std::to_string(m_port) +
           ";\n"
           "    location /updates/ { alias " +
           folder.string() +
           "/; }\n"
           "  }\n"
           "}\n";
  }

  void WaitUntilListening() const {
    const auto deadline = std::chrono::steady_clock::now() + ChildProcess::kGuard;
    while (std::chrono::steady_clock::now() < deadline) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(m_port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(fd);
      if (up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("nginx did not start: " + ReadFile(m_dir / "error.log"));
  }

  TempDir m_dir;
  uint16_t m_port;
  std::unique_ptr<ChildProcess> m_process;
};

}  // namespace vrh::test
