#pragma once

#include <string>

#include "server/Connection.h"
#include "server/HttpRequest.h"
#include "server/Repository.h"
#include "server/ServerOptions.h"

namespace vrh::server {

// One connection to the web server's updates folder, for tests and the demo (production
// serves the folder from nginx): reads an HTTP/1.x request head and answers it, then reads the
// next one on the same connection where the client keeps it open (HTTP/1.1 unless it says
// "Connection: close", HTTP/1.0 with "Connection: keep-alive"), as nginx does; a malformed or
// oversized head, a refusal and a server that stops close it.
//
// GET or HEAD /updates/NAME answers the repository's file NAME (found by listing the folder,
// so no path from a request reaches the file system) with its validators (ETag, Last-Modified)
// and, asked for one range of its bytes (Range, with If-Range naming this version of the file
// when given), that part (206; 416 beyond its end); any other target is 404, any other method
// 405, a malformed head 400 and a head over the request limit 431. A connection refused
// by a cap (every connection under it busy) is answered 503 with Retry-After.
class WebSession final : public Connection {
 public:
  static constexpr std::string_view kPrefix = "/updates/";
  static constexpr int kRetryAfterSeconds = 10;

  WebSession(asio::ip::tcp::socket socket, const Repository& repository, const ServerLimits& limits,
             RequestLog& log);

 private:
  void OnStart() override;
  void OnRefused(const std::string& cap) override;
  void OnBytes();
  void OnHead(std::string_view head);
  void AnswerFile(const HttpRequest& request, std::string_view contentType, OpenedFile file);
  // Answers status with a short text page, extra header lines, and result (the status when
  // empty) in the log.
  void AnswerStatus(int status, std::string_view reason, std::string_view extra = {},
                    std::string result = {});

  const Repository& m_repository;
  bool m_keepOpen = false;  // the request being answered lets the connection stay open
};

}  // namespace vrh::server
