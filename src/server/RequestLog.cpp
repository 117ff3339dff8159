#include "server/RequestLog.h"

#include <cstdio>

namespace vrh::server {

namespace {
constexpr size_t kMaxPrintable = 120;
}

RequestLog::RequestLog(LogSink sink) : m_sink(std::move(sink)) {}

void RequestLog::Write(std::string_view line) {
  const std::lock_guard lock(m_mutex);
  if (m_sink) {
    m_sink(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::string RequestLog::Printable(std::string_view text) {
  std::string printable;
  for (const char c : text.substr(0, kMaxPrintable)) printable += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > kMaxPrintable) printable += "...";
  return printable;
}

}  // namespace vrh::server
