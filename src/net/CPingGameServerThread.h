#pragma once

#include <string>
#include <utility>

#include "core/GameStatus.h"
#include "net/Worker.h"

namespace vrh {

// Asks the game server for its status (frame in core/UpdateProtocol.h). Its status starts as the
// launcher knows it (PlayersOnline, NewsMode, NewsCaption, NewsHtml) and takes the reply's
// values in reply order: a reply that breaks off keeps the values read before the break; one
// whose tag is wrong changes none of them.
class CPingGameServerThread final : public Worker {
 public:
  CPingGameServerThread(const LauncherState& state, std::string host, int port)
      : Worker(state),
        m_host(std::move(host)),
        m_port(port),
        m_status{state.PlayersOnline, state.NewsMode, state.NewsCaption, state.NewsHtml} {}

  // Once done: the status as the reply left it.
  const GameStatus& Status() const { return m_status; }

 protected:
  void Execute() override;

 private:
  std::string m_host;
  int m_port;
  GameStatus m_status;
};

}  // namespace vrh
