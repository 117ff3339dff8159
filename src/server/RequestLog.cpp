/*
 * Passes each log line, one at a time under the mutex, to the configured sink, or else to stderr
 * with an optional UTC timestamp in front; Printable cleans client text before it is put into a
 * line.
 */
#include "server/RequestLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vrh::server {

namespace {
constexpr size_t kMaxPrintable = 120;
}

RequestLog::RequestLog(LogSink sink)
    : m_sink(std::move(sink)), m_timestamps(!m_sink && !std::getenv("JOURNAL_STREAM")) {}

void RequestLog::Write(std::string_view line) {
  const std::lock_guard lock(m_mutex);
  if (m_sink) {
    m_sink(line);
    return;
  }
  const std::string stamp = m_timestamps ? Timestamp() + " " : std::string();
  std::fprintf(stderr, "%s%.*s\n", stamp.c_str(), static_cast<int>(line.size()), line.data());
}

std::string RequestLog::Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Adding 1000 and then dropping the first digit pads the milliseconds to three digits: 42
  // becomes "1042", then "042".
  return std::string(text, length) + "." + std::to_string(1000 + millis.count()).substr(1) + "Z";
}

std::string RequestLog::Printable(std::string_view text) {
  std::string printable;
  // Where char is signed, bytes at or above 0x80 are negative and fail the range test, so they
  // become '?' just as control bytes do.
  for (const char c : text.substr(0, kMaxPrintable)) printable += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (text.size() > kMaxPrintable) printable += "...";
  return printable;
}

}  // namespace vrh::server
