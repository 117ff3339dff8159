/*
 * Runs a cpp-httplib server on its own thread that serves repository files under kPrefix. The
 * constructor registers the GET route and the per-request logger, sets the timeouts and the limit
 * of one request per connection, binds, then runs listen_after_bind on m_thread and waits until
 * the server is running. The destructor stops the server and joins that thread. File bodies are
 * streamed through a content provider, which reads from a shared FILE handle at whatever offset
 * the library asks for.
 */
#include "server/WebFolder.h"

#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/FileHandle.h"
#include "core/FileNames.h"

namespace vrh::server {
namespace {

namespace fs = std::filesystem;

// Enough for the pages the launcher shows; everything else is a download.
const char* ContentType(const fs::path& file) {
  const std::string extension = ToLowerAscii(file.extension().string());
  if (extension == ".html" || extension == ".htm") return "text/html";
  if (extension == ".txt") return "text/plain";
  return "application/octet-stream";
}

// Answers the file, read chunk by chunk as the client takes it; false when it cannot be opened.
bool SendFile(const fs::path& path, httplib::Response& response) {
  // Shared because the provider must be copyable; the file closes with the response.
  std::shared_ptr<std::FILE> file(OpenFile(path, "rb").release(), FileCloser());
  struct stat status {};
  if (!file || fstat(fileno(file.get()), &status) != 0) return false;
  response.set_content_provider(static_cast<size_t>(status.st_size), ContentType(path),
                                [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                  // Each call reads at most 64 KiB, so the file is never held in
                                  // memory whole; the library calls again for the rest.
                                  std::vector<char> chunk(std::min<size_t>(length, size_t{64} * 1024));
                                  // Seeking to the given offset on every call lets the provider
                                  // serve any offset the library requests, not only sequential
                                  // ones.
                                  if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
                                    return false;
                                  const size_t got =
                                      std::fread(chunk.data(), 1, chunk.size(), file.get());
                                  return got > 0 && sink.write(chunk.data(), got);
                                });
  return true;
}

void Log(RequestLog& log, const httplib::Request& request, const httplib::Response& response) {
  log.Write("http " + request.remote_addr + ":" + std::to_string(request.remote_port) + " " +
            RequestLog::Printable(request.method) + " '" + RequestLog::Printable(request.path) +
            "' -> " + std::to_string(response.status));
}

}  // namespace

WebFolder::WebFolder(const Repository& repository, const std::string& bindAddress, uint16_t port,
                     const ServerLimits& limits, RequestLog& log)
    : m_server(std::make_unique<httplib::Server>()) {
  // The capture group matches a single path segment, so a name that contains '/' does not match
  // this route and gets 404.
  const std::string pattern = std::string(kPrefix) + "([^/]+)";
  m_server->Get(pattern,
                [&repository](const httplib::Request& request, httplib::Response& response) {
                  const auto path = repository.FindFile(request.matches[1].str());
                  if (!path || !SendFile(*path, response)) response.status = 404;
                });
  m_server->set_logger([&log](const httplib::Request& request, const httplib::Response& response) {
    Log(log, request, response);
  });
  m_server->set_read_timeout(limits.timeout);
  m_server->set_write_timeout(limits.timeout);
  // A keep-alive count of 1 closes each connection after its first request.
  m_server->set_keep_alive_max_count(1);
  m_server->set_payload_max_length(static_cast<size_t>(limits.maxBodyBytes));

  // bind_to_any_port returns the chosen port or a negative value; bind_to_port returns a bool,
  // which is mapped here to the port or to -1.
  const int bound = port == 0 ? m_server->bind_to_any_port(bindAddress)
                              : (m_server->bind_to_port(bindAddress, port) ? port : -1);
  if (bound <= 0) {
    throw std::runtime_error("cannot listen on " + bindAddress + ":" + std::to_string(port));
  }
  m_port = static_cast<uint16_t>(bound);
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  // stop() only reaches a server that has begun listening.
  while (!m_server->is_running()) std::this_thread::yield();
}

WebFolder::~WebFolder() {
  m_server->stop();
  m_thread.join();
}

}  // namespace vrh::server
