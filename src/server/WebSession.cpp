/*
 * Serves HTTP/1.x GET and HEAD requests on a Connection, possibly several on one connection.
 * OnBytes gathers received bytes until a blank line ends the head, consumes exactly the head and
 * hands it to OnHead, which parses it, decides whether the connection stays open, and picks either
 * an error status or the file. AnswerFile adds the validators, resolves any Range through
 * ByteRange, and sends the head followed by the whole file, one part of it, or nothing for HEAD.
 * m_keepOpen is set for each request and feeds every answer's Connection header, and each answer
 * path calls KeepOpenAfterAnswer before Answer whenever m_keepOpen is set.
 */
#include "server/WebSession.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/FileNames.h"
#include "server/ByteRange.h"
#include "server/HttpRequest.h"

namespace vrh::server {
namespace {

namespace fs = std::filesystem;

// Enough for the pages the launcher shows; everything else is a download.
std::string_view ContentType(const fs::path& file) {
  const std::string extension = ToLowerAscii(file.extension().string());
  if (extension == ".html" || extension == ".htm") return "text/html";
  if (extension == ".txt") return "text/plain";
  return "application/octet-stream";
}

// The file's strong validator: its size and modification time, which a publish changes.
std::string EntityTag(uint64_t size, int64_t modifiedNs) {
  // Two 16-digit hex numbers, a dash, two quotes and the terminator need at most 36 bytes.
  char text[48];
  std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(modifiedNs));
  return text;
}

// The modification time as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), whatever the locale.
std::string HttpDate(int64_t modifiedNs) {
  // Fixed English name tables are used instead of strftime's %a and %b, because those follow the
  // locale.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t seconds = static_cast<time_t>(modifiedNs / 1000000000);
  tm parts{};
  gmtime_r(&seconds, &parts);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[parts.tm_wday],
                parts.tm_mday, kMonths[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour,
                parts.tm_min, parts.tm_sec);
  return text;
}

std::vector<uint8_t> Head(int status, std::string_view reason, std::string_view contentType,
                          uint64_t length, std::string_view extra, bool keepOpen) {
  const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
                           "\r\nContent-Type: " + std::string(contentType) +
                           "\r\nContent-Length: " + std::to_string(length) + "\r\n" +
                           std::string(extra) +
                           "Connection: " + (keepOpen ? "keep-alive" : "close") + "\r\n\r\n";
  return {text.begin(), text.end()};
}

}  // namespace

WebSession::WebSession(asio::ip::tcp::socket socket, const Repository& repository,
                       const ServerLimits& limits, RequestLog& log)
    : Connection(std::move(socket), "http", limits, log), m_repository(repository) {}

// A connection kept open may hold the next request already (sent before the answer came).
void WebSession::OnStart() {
  // m_keepOpen is reset for each request, so an error answered before OnHead makes its decision
  // closes the connection.
  m_keepOpen = false;
  OnBytes();
}

void WebSession::OnBytes() {
  const std::string_view received(reinterpret_cast<const char*>(Received().data()),
                                  Received().size());
  // The search runs over all received bytes, which may already include a pipelined next request
  // after this head.
  const size_t end = received.find(HttpRequest::kEndOfHead);
  if (end != std::string_view::npos) {
    const std::string head(received.substr(0, end + HttpRequest::kEndOfHead.size()));
    // Only the head is consumed, so any bytes after it stay in place for the next request on a
    // kept connection.
    Consume(head.size());
    return OnHead(head);
  }
  // Only a buffer that holds no complete head is checked against the limit; for example, with
  // 65536 allowed, 65537 bytes without a blank line get 431.
  if (static_cast<int64_t>(received.size()) > Limits().maxRequestBytes) {
    Describe("(head over " + std::to_string(Limits().maxRequestBytes) + " bytes)");
    return AnswerStatus(431, "Request Header Fields Too Large");
  }
  ReadMore([this] { OnBytes(); });
}

void WebSession::OnHead(std::string_view head) {
  const auto request = HttpRequest::Parse(head);
  if (!request) {
    Describe("(malformed request)");
    return AnswerStatus(400, "Bad Request");
  }
  Describe(RequestLog::Printable(request->method) + " '" + RequestLog::Printable(request->target) +
           "'");
  // This is decided before any status is chosen, so 405 and 404 answers also honour keep-alive.
  m_keepOpen = request->KeepsAlive() && MayKeepOpen();
  if (request->method != "GET" && request->method != "HEAD") {
    return AnswerStatus(405, "Method Not Allowed", "Allow: GET, HEAD\r\n");
  }
  const std::string name = request->FileNameBelow(kPrefix);
  auto opened = ReadyToSend(m_repository.OpenFile(name));
  if (!opened) return AnswerStatus(404, "Not Found");
  AnswerFile(*request, ContentType(name), std::move(*opened));
}

// The whole file, or the one range of it the request asks for.
void WebSession::AnswerFile(const HttpRequest& request, std::string_view contentType,
                            OpenedFile file) {
  const std::string etag = EntityTag(file.size, file.modifiedNs);
  const std::string modified = HttpDate(file.modifiedNs);
  const std::string validators =
      "Accept-Ranges: bytes\r\nETag: " + etag + "\r\nLast-Modified: " + modified + "\r\n";
  // The result is one of three kinds: the whole file, one part, or unsatisfiable; a part's first
  // and count are offsets into the file.
  const ByteRange range = ByteRange::Decide(request.Field("Range"), request.Field("If-Range"),
                                            file.size, etag, modified);
  const std::string total = std::to_string(file.size);
  if (range.kind == ByteRange::Kind::kUnsatisfiable) {
    return AnswerStatus(416, "Range Not Satisfiable", "Content-Range: bytes */" + total + "\r\n");
  }
  std::vector<uint8_t> head;
  std::string result;
  if (range.kind == ByteRange::Kind::kPart) {
    file.first = range.first;
    file.count = range.count;
    // The range end is inclusive: first 100 with count 50 gives "100-149".
    const std::string span =
        std::to_string(range.first) + "-" + std::to_string(range.first + range.count - 1);
    head = Head(206, "Partial Content", contentType, range.count,
                validators + "Content-Range: bytes " + span + "/" + total + "\r\n", m_keepOpen);
    result = "206 (bytes " + span + " of " + total + ")";
  } else {
    head = Head(200, "OK", contentType, file.size, validators, m_keepOpen);
    result = "200 (" + total + " bytes)";
  }
  if (m_keepOpen) KeepOpenAfterAnswer();
  // HEAD sends the same head, Content-Length included, but no body.
  if (request.method == "HEAD") return Answer(std::move(head), result);
  AnswerWithFile(std::move(head), std::move(file), result);
}

void WebSession::OnRefused(const std::string& cap) {
  // The name of the cap that refused the connection goes into the log result, not onto the
  // client's page.
  AnswerStatus(503, "Service Unavailable",
               "Retry-After: " + std::to_string(kRetryAfterSeconds) + "\r\n",
               "503 refused: " + cap);
}

void WebSession::AnswerStatus(int status, std::string_view reason, std::string_view extra,
                              std::string result) {
  const std::string body = std::to_string(status) + " " + std::string(reason) + "\n";
  // The body repeats the status and reason, so Content-Length is its byte count; for example, a
  // 404 sends "404 Not Found" and a newline, 14 bytes.
  std::vector<uint8_t> bytes = Head(status, reason, "text/plain", body.size(), extra, m_keepOpen);
  bytes.insert(bytes.end(), body.begin(), body.end());
  if (m_keepOpen) KeepOpenAfterAnswer();
  Answer(std::move(bytes), result.empty() ? std::to_string(status) : std::move(result));
}

}  // namespace vrh::server
