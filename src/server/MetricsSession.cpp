/*
 * Serves one metrics scrape per connection. OnStart asks for bytes, and OnBytes runs after each
 * read until the request head is complete. It then answers with m_text()'s output, described as a
 * "scrape", in a single reply. The reply carries "Connection: close", and the request itself is
 * never parsed.
 */
#include "server/MetricsSession.h"

#include <string_view>
#include <utility>

#include "server/HttpRequest.h"

namespace vrh::server {

MetricsSession::MetricsSession(asio::ip::tcp::socket socket, const Source& text,
                               const ServerLimits& limits, RequestLog& log)
    : Connection(std::move(socket), "metrics", limits, log), m_text(text) {}

void MetricsSession::OnStart() {
  ReadMore([this] { OnBytes(); });
}

void MetricsSession::OnBytes() {
  const std::string_view received(reinterpret_cast<const char*>(Received().data()),
                                  Received().size());
  // The whole of Received() is searched on each call, so a terminator split across two reads is
  // still found.
  if (received.find(HttpRequest::kEndOfHead) == std::string_view::npos) {
    // Only a head still unfinished is held to maxRequestBytes.
    if (static_cast<int64_t>(received.size()) > Limits().maxRequestBytes) {
      return Finish("head too long, closed");
    }
    return ReadMore([this] { OnBytes(); });
  }
  Describe("scrape");
  const std::string body = m_text();
  // Content-Length is the body's byte count, taken after m_text() has produced it.
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  const std::string reply = head + body;
  Answer({reply.begin(), reply.end()}, "200");
}

}  // namespace vrh::server
