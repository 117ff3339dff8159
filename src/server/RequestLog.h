#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "server/ServerOptions.h"

namespace vrh::server {

// The server's log: whole lines, one writer at a time, whichever thread serves the request.
class RequestLog {
 public:
  // A null sink writes to stderr, each line after its time (UTC, to the millisecond) unless
  // stderr goes to the journal (JOURNAL_STREAM set), which stamps each line itself.
  explicit RequestLog(LogSink sink);

  void Write(std::string_view line);

  // Text a client sent, made safe for a log line: control and non-ASCII bytes become '?',
  // and long text is cut short.
  static std::string Printable(std::string_view text);

 private:
  // "2026-05-04T12:30:05.042Z"
  static std::string Timestamp();

  LogSink m_sink;
  bool m_timestamps;
  std::mutex m_mutex;
};

}  // namespace vrh::server
