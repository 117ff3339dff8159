#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace vrh::server {

// Counters of what the server did, for an operator's monitoring, written out in the Prometheus
// text format: connections served to their end and the bytes sent to them, connections refused
// by cause, and the connections open now, each by service. Counted from every thread at once.
class ServerMetrics {
 public:
  enum class Service { kUpdate, kGame, kWeb };
  enum class Refusal { kCapPerAddress, kCapInAll, kProxyHeader };
  static constexpr size_t kServices = 3;
  static constexpr size_t kRefusals = 3;

  void Served(Service service, uint64_t bytes);
  void Refused(Service service, Refusal cause);

  // The exposition text, with the open connections of each service (in Service's order).
  std::string Text(const std::array<int, kServices>& open) const;

 private:
  std::array<std::atomic<uint64_t>, kServices> m_requests{};
  std::array<std::atomic<uint64_t>, kServices> m_bytes{};
  std::array<std::array<std::atomic<uint64_t>, kRefusals>, kServices> m_refused{};
};

}  // namespace vrh::server
