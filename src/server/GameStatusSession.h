#pragma once

#include "core/CStream.h"
#include "server/Connection.h"
#include "server/ServerOptions.h"

namespace vrh::server {

// One connection to the game-server status peer: reads one length-prefixed scrambled status
// request, answers with the configured status, closes. Anything but a status request (integer
// 0, tag 't') closes the connection without an answer.
class GameStatusSession final : public Connection {
 public:
  GameStatusSession(asio::ip::tcp::socket socket, const GameStatus& status,
                    const ServerLimits& limits, RequestLog& log);

 private:
  void OnStart() override;
  void OnLength();
  void OnMessage();

  const GameStatus& m_status;
};

}  // namespace vrh::server
