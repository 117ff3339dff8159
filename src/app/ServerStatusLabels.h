#pragma once

#include <string>

namespace vrh {

// The main window's game-server labels and the blink timer, as the game-server monitor drives
// them. The window draws; the monitor decides.
class ServerStatusLabels {
 public:
  virtual ~ServerStatusLabels() = default;

  // Shows or hides "Game Server Offline ".
  virtual void SetOfflineLabelVisible(bool visible) = 0;
  // Starts or stops the 500 ms timer whose ticks call GameServerMonitor::BlinkTick; a start
  // begins a full interval.
  virtual void SetBlinkTimerEnabled(bool enabled) = 0;
  // Starts the one-shot timer whose tick, kRecheckInterval later, calls
  // GameServerMonitor::RecheckTick.
  virtual void StartRecheckTimer() = 0;
  // Shows "People Online " and the count beside it.
  virtual void ShowPlayersOnline(const std::string& count) = 0;
};

}  // namespace vrh
