/*
 * Keeps atomic counters per service for connections served, bytes sent and refusals by cause,
 * which any thread may bump, and writes them out as Prometheus text along with a gauge of open
 * connections. Served and Refused index the arrays by each enum's value, so the enums, kServices,
 * kRefusals and the name tables here must stay in the same order. Text loads each counter on its
 * own, so one output can mix counts taken at different moments.
 */
#include "server/ServerMetrics.h"

namespace vrh::server {
namespace {

constexpr std::array<const char*, ServerMetrics::kServices> kServiceNames{"update", "game", "http"};
constexpr std::array<const char*, ServerMetrics::kRefusals> kRefusalNames{
    "cap_per_address", "cap_in_all", "proxy_protocol"};

std::string Head(const char* name, const char* type, const char* help) {
  return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// For example, Sample("vrh_refused_total", 0, 3, "cap_in_all") yields
// vrh_refused_total{service="update",cause="cap_in_all"} 3 and a newline.
std::string Sample(const char* name, size_t service, uint64_t value, const char* cause = nullptr) {
  std::string line = std::string(name) + "{service=\"" + kServiceNames[service] + "\"";
  if (cause) line += std::string(",cause=\"") + cause + "\"";
  return line + "} " + std::to_string(value) + "\n";
}

}  // namespace

void ServerMetrics::Served(Service service, uint64_t bytes) {
  const auto index = static_cast<size_t>(service);
  m_requests[index].fetch_add(1, std::memory_order_relaxed);
  m_bytes[index].fetch_add(bytes, std::memory_order_relaxed);
}

void ServerMetrics::Refused(Service service, Refusal cause) {
  m_refused[static_cast<size_t>(service)][static_cast<size_t>(cause)].fetch_add(
      1, std::memory_order_relaxed);
}

std::string ServerMetrics::Text(const std::array<int, kServices>& open) const {
  std::string text = Head("vrh_requests_total", "counter",
                          "Connections served to their end (answered, closed or failed).");
  for (size_t s = 0; s < kServices; ++s) text += Sample("vrh_requests_total", s, m_requests[s]);
  text += Head("vrh_sent_bytes_total", "counter", "Bytes sent to clients.");
  for (size_t s = 0; s < kServices; ++s) text += Sample("vrh_sent_bytes_total", s, m_bytes[s]);
  text += Head("vrh_refused_total", "counter", "Connections refused, by cause.");
  for (size_t s = 0; s < kServices; ++s) {
    for (size_t c = 0; c < kRefusals; ++c) {
      text += Sample("vrh_refused_total", s, m_refused[s][c], kRefusalNames[c]);
    }
  }
  text += Head("vrh_open_connections", "gauge", "Connections being served now.");
  for (size_t s = 0; s < kServices; ++s) {
    // A negative open count is shown as 0, because casting it to unsigned would wrap it to a huge
    // value.
    text += Sample("vrh_open_connections", s, static_cast<uint64_t>(std::max(open[s], 0)));
  }
  return text;
}

}  // namespace vrh::server
