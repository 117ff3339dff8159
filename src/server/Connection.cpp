#include "server/Connection.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <utility>

#include "core/Signature.h"
#include "server/ProxyHeader.h"

namespace vrh::server {
namespace {

// The most read from a client in one go; requests are far smaller.
constexpr size_t kReadBytes = 4096;
// The most of a file sent in one turn before other connections on the thread get theirs.
constexpr size_t kTurnBytes = size_t{2} * 1024 * 1024;

asio::ip::address Unmapped(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  return address;
}

}  // namespace

// Without waiting for a writer where the path is a pipe, which is no file to send.
std::optional<Connection::OpenedFile> Connection::OpenForSending(
    const std::filesystem::path& path) {
  return ReadyToSend(UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)));
}

// The file is sent by the kernel; only the key check reads it, and only its start.
std::optional<Connection::OpenedFile> Connection::ReadyToSend(UniqueFd file) {
  OpenedFile opened{std::move(file)};
  struct stat status {};
  std::array<char, kSecretKeyFileMagic.size()> head{};
  if (!opened.file || fstat(opened.file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      (pread(opened.file.get(), head.data(), head.size(), 0) == std::ssize(head) &&
       StartsAsSecretKey(std::string_view(head.data(), head.size())))) {
    return std::nullopt;
  }
  opened.size = static_cast<uint64_t>(status.st_size);
  opened.modifiedNs = int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
  opened.count = opened.size;
  return opened;
}

Connection::Connection(asio::ip::tcp::socket socket, std::string_view service,
                       const ServerLimits& limits, RequestLog& log)
    : m_socket(std::move(socket)),
      m_deadline(m_socket.get_executor()),
      m_service(service),
      m_limits(limits),
      m_log(log) {
  std::error_code error;
  const auto endpoint = m_socket.remote_endpoint(error);
  m_clientAddress = error ? "?" : Unmapped(endpoint.address()).to_string();
  m_client = error ? m_clientAddress : m_clientAddress + ":" + std::to_string(endpoint.port());
}

void Connection::Start(ConnectionLimiter& limiter, Counting counting,
                       const std::set<std::string>& balancers) {
  m_counting = counting;
  m_requestDeadline = std::chrono::steady_clock::now() + m_limits.timeout;
  if (balancers.contains(m_clientAddress)) return ReadProxyHeader(limiter);
  Admit(limiter);
}

// Reads no further than the header's end: the request that follows is the service's to read.
void Connection::ReadProxyHeader(ConnectionLimiter& limiter) {
  Run([&] {
    const ProxyHeader header = ProxyHeader::Parse(m_received);
    switch (header.state) {
      case ProxyHeader::State::kIncomplete:
        return ReadInto(header.wanted, [this, &limiter] { ReadProxyHeader(limiter); });
      case ProxyHeader::State::kInvalid:
        m_refusal = ServerMetrics::Refusal::kProxyHeader;
        return Finish("refused: " + header.error + " from the balancer, closed");
      case ProxyHeader::State::kComplete:
        break;
    }
    if (!header.address.empty()) {
      m_clientAddress = header.address;
      m_client = header.address + ":" + std::to_string(header.port);
    }
    m_received.clear();
    Admit(limiter);
  });
}

void Connection::Admit(ConnectionLimiter& limiter) {
  Run([&] {
    ConnectionLimiter::Admission admission = limiter.Admit(m_clientAddress, Eviction());
    if (!admission.slot) {
      m_refusal = admission.refusedPerAddress ? ServerMetrics::Refusal::kCapPerAddress
                                              : ServerMetrics::Refusal::kCapInAll;
      return OnRefused(admission.refusal);
    }
    m_slot = std::move(admission.slot);
    OnStart();
  });
}

void Connection::OnRefused(const std::string& cap) {
  Finish("refused: " + cap + ", closed");
}

ConnectionLimiter::Evict Connection::Eviction() {
  return [self = weak_from_this(), strand = m_socket.get_executor()](const std::string& why) {
    asio::post(strand, [self, why] {
      if (const auto connection = self.lock()) connection->Finish("closed while idle: " + why);
    });
  };
}

void Connection::Run(const Next& step) {
  try {
    step();
  } catch (const std::exception& error) {
    Finish(std::string("failed: ") + error.what() + ", closed");
  }
}

void Connection::ReadExact(size_t n, Next next) {
  m_received.clear();
  ReadRest(n, std::move(next));
}

void Connection::ReadRest(size_t n, Next next) {
  if (m_received.size() == n) return next();
  ReadInto(n, [this, n, next = std::move(next)] { ReadRest(n, next); });
}

void Connection::ReadAnnounced(int32_t length, Next next) {
  if (length < 0 || length > m_limits.maxRequestBytes) {
    return Finish("length " + std::to_string(length) + " refused, closed");
  }
  ReadExact(static_cast<size_t>(length), std::move(next));
}

void Connection::ReadMore(Next next) {
  ReadInto(m_received.size() + kReadBytes, std::move(next));
}

void Connection::ReadInto(size_t total, Next next) {
  const size_t offset = m_received.size();
  m_received.resize(offset + std::min(kReadBytes, total - offset));
  ArmDeadline(m_requestDeadline);
  m_socket.async_read_some(asio::buffer(m_received.data() + offset, m_received.size() - offset),
                           [this, self = shared_from_this(), offset, next = std::move(next)](
                               const std::error_code& error, size_t got) {
                             Run([&] {
                               m_received.resize(offset + got);
                               if (got > 0) m_betweenRequests = false;
                               if (error) return Fail(error);
                               next();
                             });
                           });
}

void Connection::Answer(std::vector<uint8_t> head, std::string result) {
  if (m_slot && !m_slot.MarkBusy()) {
    return Finish("closed while idle: its place went to a newcomer");
  }
  m_head = std::move(head);
  m_result = std::move(result);
  if (m_file && SendHeadAtOnce()) return SendFileBytes();
  ArmDeadline(std::chrono::steady_clock::now() + m_limits.timeout);
  asio::async_write(m_socket, asio::buffer(m_head),
                    [this, self = shared_from_this()](const std::error_code& error, size_t) {
                      Run([&] {
                        if (error) return Fail(error);
                        m_sent += m_head.size();
                        if (m_file) return SendFileBytes();
                        Complete();
                      });
                    });
}

void Connection::AnswerWithFile(std::vector<uint8_t> head, OpenedFile file, std::string result) {
  // sendfile must return rather than block when the socket is full.
  if (!m_socket.native_non_blocking()) {
    std::error_code error;
    m_socket.native_non_blocking(true, error);
    if (error) return Fail(error);
  }
  m_file = std::move(file);
  m_fileSent = 0;
  Answer(std::move(head), std::move(result));
}

// The head of a file's answer goes out at once when the socket takes all of it, marked as
// followed by more so that it shares its packet with the file's first bytes. What the socket
// did not take is left in m_head.
bool Connection::SendHeadAtOnce() {
  const ssize_t sent =
      ::send(m_socket.native_handle(), m_head.data(), m_head.size(), MSG_MORE | MSG_NOSIGNAL);
  if (sent <= 0) return false;
  m_sent += static_cast<uint64_t>(sent);
  m_head.erase(m_head.begin(), m_head.begin() + sent);
  return m_head.empty();
}

// The kernel copies the file to the socket (sendfile) while the socket takes bytes; when it
// is full, the connection waits for room like any other wait.
void Connection::SendFileBytes() {
  const int fileFd = m_file->file.get();
  size_t sentThisTurn = 0;
  while (m_fileSent < m_file->count && sentThisTurn < kTurnBytes) {
    auto offset = static_cast<off_t>(m_file->first + m_fileSent);
    const size_t want = static_cast<size_t>(
        std::min<uint64_t>(m_file->count - m_fileSent, kTurnBytes - sentThisTurn));
    const ssize_t sent = sendfile(m_socket.native_handle(), fileFd, &offset, want);
    if (sent > 0) {
      m_fileSent += static_cast<uint64_t>(sent);
      sentThisTurn += static_cast<size_t>(sent);
    } else if (sent == 0) {
      return Finish("file ended early while sending, closed");
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      break;
    } else if (errno != EINTR) {
      return Fail(std::error_code(errno, std::system_category()));
    }
  }
  if (m_fileSent == m_file->count) return Complete();
  WaitUntilWritable();
}

void Connection::WaitUntilWritable() {
  ArmDeadline(std::chrono::steady_clock::now() + m_limits.timeout);
  m_socket.async_wait(asio::socket_base::wait_write,
                      [this, self = shared_from_this()](const std::error_code& error) {
                        Run([&] {
                          if (error) return Fail(error);
                          SendFileBytes();
                        });
                      });
}

void Connection::ArmDeadline(std::chrono::steady_clock::time_point deadline) {
  m_deadline.expires_at(deadline);
  m_deadline.async_wait([this, self = shared_from_this()](const std::error_code& error) {
    // A wait that expired just as the deadline was moved on is no time-out.
    if (error || m_deadline.expiry() > std::chrono::steady_clock::now()) return;
    Run([&] { Finish("timed out"); });
  });
}

void Connection::Fail(const std::error_code& error) {
  if (error == asio::error::eof) return Finish("closed by the client");
  Finish(error.message());
}

void Connection::KeepOpenAfterAnswer() {
  m_keepOpen = true;
}

bool Connection::MayKeepOpen() const {
  return m_slot.MayStayOpen();
}

void Connection::Consume(size_t n) {
  m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(n));
}

// The answer is sent: the connection closes, or, kept open, counts and logs this request and
// waits for the next one as for its first (a newcomer may take its place meanwhile).
void Connection::Complete() {
  if (!m_keepOpen || !m_slot.MarkIdle(Eviction())) return Finish(m_result);
  Record(m_result);
  m_keepOpen = false;
  m_betweenRequests = m_received.empty();  // else the next request came with this one
  m_request = kNoRequest;
  m_head.clear();
  m_file.reset();
  m_sent = 0;
  m_fileSent = 0;
  m_requestDeadline = std::chrono::steady_clock::now() + m_limits.timeout;
  // A request that came with this one waits for the next turn of the event loop, so that a
  // client sending many at once is answered one turn at a time, not in ever deeper calls.
  if (m_betweenRequests) return OnStart();
  asio::post(m_socket.get_executor(), [this, self = shared_from_this()] { Run([&] { OnStart(); }); });
}

void Connection::Record(std::string_view result) {
  if (m_counting.metrics && m_refusal) {
    m_counting.metrics->Refused(m_counting.service, *m_refusal);
  } else if (m_counting.metrics) {
    m_counting.metrics->Served(m_counting.service, m_sent + m_fileSent);
  }
  m_log.Write(m_service + " " + m_client + " " + m_request + " -> " + std::string(result));
}

// A connection kept open that ends before any byte of another request is no request: it
// leaves no line and counts nothing.
void Connection::Finish(std::string_view result) {
  if (m_finished) return;
  m_finished = true;
  const bool quiet = m_betweenRequests;
  // The place is given back before the close can be seen in the log or by the client, not when
  // the last pending handler lets go of this object: a client that comes back at once finds it.
  m_slot = {};
  if (!quiet) Record(result);
  m_deadline.cancel();
  std::error_code ignored;
  m_socket.close(ignored);
  m_file.reset();
}

}  // namespace vrh::server
