#pragma once

#include <functional>
#include <string>

#include "server/Connection.h"

namespace vrh::server {

// One connection to the metrics port: reads one HTTP request head, whatever it asks, and answers
// the server's counters in the Prometheus text format, then closes.
class MetricsSession final : public Connection {
 public:
  using Source = std::function<std::string()>;

  MetricsSession(asio::ip::tcp::socket socket, const Source& text, const ServerLimits& limits,
                 RequestLog& log);

 private:
  void OnStart() override;
  void OnBytes();

  const Source& m_text;
};

}  // namespace vrh::server
