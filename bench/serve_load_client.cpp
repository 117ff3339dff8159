// Many clients fetching one file at once from an update server or a web server, every byte
// checked against the file. Prints one line: clients, failures, seconds, aggregate MB/s.
//
//   serve_load_client update PORT FILE NAME VERSION CLIENTS
//   serve_load_client http PORT FILE URL_PATH CLIENTS
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <latch>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/CStream.h"
#include "core/UpdateProtocol.h"

namespace {

// The file every client must receive, mapped once.
struct Expected {
  // Points into a private read-only mapping that is never unmapped, so it stays valid for the
  // whole run and is shared by every thread.
  std::span<const uint8_t> bytes;
};

Expected MapFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0)
    throw std::runtime_error(std::string("cannot open ") + path);
  const auto size = static_cast<size_t>(status.st_size);
  // The mapping outlives the descriptor, so the descriptor is closed straight away. An empty file
  // makes mmap fail and ends up as "cannot map".
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) throw std::runtime_error(std::string("cannot map ") + path);
  return {{static_cast<const uint8_t*>(mapped), size}};
}

class Client {
 public:
  // Connects to loopback at construction. A failure is only recorded, so the fetch counts as
  // failed instead of throwing.
  explicit Client(uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected =
        m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() {
    if (m_fd >= 0) close(m_fd);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return m_connected; }

  bool Send(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE. The loop
      // resends whatever a partial send left over.
      const ssize_t sent = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes = bytes.subspan(static_cast<size_t>(sent));
    }
    return true;
  }

  // Reads exactly the expected bytes, comparing as they come.
  bool Receive(std::span<const uint8_t> expected) {
    std::vector<uint8_t> buffer(256 * 1024);
    while (!expected.empty()) {
      // Never asks for more than is still expected, so bytes of the following part stay in the
      // socket for the next call.
      const ssize_t got = recv(m_fd, buffer.data(), std::min(buffer.size(), expected.size()), 0);
      // Each chunk is compared with the matching slice of the expected bytes. A mismatch, an error
      // or an early close all fail.
      if (got <= 0 || std::memcmp(buffer.data(), expected.data(), static_cast<size_t>(got)) != 0) {
        return false;
      }
      expected = expected.subspan(static_cast<size_t>(got));
    }
    return true;
  }

  // The peer closes without sending more.
  bool ReceiveEnd() {
    uint8_t extra = 0;
    // Only an orderly close (recv returns 0) passes; an extra byte or an error fails.
    return recv(m_fd, &extra, 1, 0) == 0;
  }

  // The HTTP head up to its blank line, read byte by byte (it is short).
  std::string ReceiveHead() {
    std::string head;
    char c = 0;
    // Reading one byte at a time stops exactly at the blank line and leaves the body unread. The
    // 16384-byte cap and a failed recv end the loop too.
    while (!head.ends_with("\r\n\r\n") && head.size() < 16384 && recv(m_fd, &c, 1, 0) == 1) {
      head += c;
    }
    return head;
  }

 private:
  int m_fd;
  bool m_connected = false;
};

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

bool FetchFromUpdateServer(uint16_t port, const Expected& file, const std::string& fileName,
                           const std::string& name, int32_t version, std::latch& start) {
  Client client(port);
  // Connecting happens before the latch, so the timed part covers only the exchange and all
  // clients start it together.
  start.arrive_and_wait();
  vrh::CStream request = vrh::protocol::BeginFrame(vrh::protocol::kFetchPackage);
  request.WriteString(name);
  request.WriteInt(version);
  vrh::protocol::FinishFrame(request);
  // The reply head is built locally with the same framing (name, version, file name, size), so
  // Receive can compare it byte for byte before the file follows.
  vrh::CStream head = vrh::protocol::BeginFrame(vrh::protocol::kFetchPackage);
  head.WriteString(name);
  head.WriteInt(version);
  head.WriteString(fileName);
  head.WriteInt(static_cast<int32_t>(file.bytes.size()));
  vrh::protocol::FinishFrameFollowedBy(head, file.bytes.size());
  // The checks run in order and stop at the first failure. The last one requires the server to
  // close right after the file.
  return client.Connected() && client.Send(request.Bytes()) && client.Receive(head.Bytes()) &&
         client.Receive(file.bytes) && client.ReceiveEnd();
}

bool FetchOverHttp(uint16_t port, const Expected& file, const std::string& path,
                   std::latch& start) {
  Client client(port);
  start.arrive_and_wait();
  if (!client.Connected() ||
      !client.Send(
          Bytes("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))) {
    return false;
  }
  const std::string head = client.ReceiveHead();
  // Needs status 200 and a Content-Length equal to the file size. The header match is exact text,
  // so any other spelling counts as a failure.
  return head.starts_with("HTTP/1.1 200 ") &&
         head.find("\r\nContent-Length: " + std::to_string(file.bytes.size()) + "\r\n") !=
             std::string::npos &&
         client.Receive(file.bytes) && client.ReceiveEnd();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "update" && argc == 7) || (mode == "http" && argc == 6))) {
    std::fprintf(stderr,
                 "usage: %s update PORT FILE NAME VERSION CLIENTS\n"
                 "       %s http PORT FILE URL_PATH CLIENTS\n",
                 argv[0], argv[0]);
    return 2;
  }
  const auto port = static_cast<uint16_t>(std::stoi(argv[2]));
  const Expected file = MapFile(argv[3]);
  // CLIENTS is the last argument in both modes (argv[6] for update, argv[5] for http).
  const int clients = std::stoi(argv[argc - 1]);
  // The update server is expected to name the file by the local file's base name.
  const std::string fileName = std::filesystem::path(argv[3]).filename().string();

  // One more than the clients, so the main thread's own arrival releases them all and the clock
  // starts right after. With 100 clients the count is 101.
  std::latch start(clients + 1);
  std::atomic<int> failed = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    // Captures by reference; each thread parses VERSION itself.
    threads.emplace_back([&] {
      const bool ok = mode == "update"
                          ? FetchFromUpdateServer(port, file, fileName, argv[4],
                                                  static_cast<int32_t>(std::stoi(argv[5])), start)
                          : FetchOverHttp(port, file, argv[4], start);
      if (!ok) ++failed;
    });
  }
  start.arrive_and_wait();
  const auto began = std::chrono::steady_clock::now();
  for (std::thread& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Decimal megabytes over every client, failed ones included. A 10 MB file, 100 clients and 2 s
  // give 1000 MB and 500 MB/s.
  const double megabytes = static_cast<double>(file.bytes.size()) * clients / 1e6;
  std::printf("clients %d failed %d seconds %.3f MB/s %.0f\n", clients, failed.load(), seconds,
              megabytes / seconds);
  return failed == 0 ? 0 : 1;
}
