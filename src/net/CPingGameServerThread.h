#pragma once

#include <string>
#include <utility>

#include "net/Worker.h"

namespace vrh {

// Asks the game server for its status (frame in core/UpdateProtocol.h) and stores, in reply
// order, PlayersOnline, NewsMode, NewsCaption and NewsHtml. A reply that breaks off keeps the
// values read before the break; one whose tag is wrong changes none of them.
class CPingGameServerThread final : public Worker {
 public:
  CPingGameServerThread(LauncherState& state, std::string host, int port)
      : Worker(state), m_host(std::move(host)), m_port(port) {}

 protected:
  void Execute() override;

 private:
  std::string m_host;
  int m_port;
};

}  // namespace vrh
