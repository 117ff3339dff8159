#pragma once

#include <chrono>
#include <string>

#include "app/ServerStatusLabels.h"

namespace vrh {

class Launcher;

// The interval of the offline label's blink.
inline constexpr std::chrono::milliseconds kBlinkInterval{500};
// When the slow-server notice is due if the game server has not been found online by then.
inline constexpr std::chrono::milliseconds kOfflineTooLong{30000};
// The published address of the game server, in the web server's updates folder.
inline constexpr const char* kServerAddressFile = "VRH_SERVER_ADDRESS.TXT";
// Counts below this are shown one higher.
inline constexpr int32_t kFewPlayers = 5;

// Finds out once per launcher start whether the game server answers, and keeps the main
// window's labels, the blink and the play status. The window's three timers call Check (once,
// right after start), BlinkTick (every kBlinkInterval while the blink timer is enabled) and
// OfflineTooLongTick (once, kOfflineTooLong after start).
//
// Starts in the checking state: the play status is the offline pair, the blink runs, the
// offline label is hidden.
class GameServerMonitor {
 public:
  GameServerMonitor(Launcher& launcher, ServerStatusLabels& labels);

  // Pings the game server at UpdateHost; when that fails, at the address published in the web
  // server's updates folder (which then replaces UpdateHost, trimmed, if it could be fetched);
  // when that fails too, at the deployment's fallback address (which replaces UpdateHost).
  // Online: the count, the online play status, the blink stopped. Offline: the offline play
  // status, the blink running. Then offers the error report (CheckErrorLog). Each wait lets the
  // window handle its events, so the other timers keep firing.
  void Check();
  // Shows the offline label if it is hidden, hides it if it is shown; nothing once the blink
  // has stopped.
  void BlinkTick();
  // While the server has not been found online, the slow-server notice, unless
  // OPTIONS/DISABLE_TCP_UDP_2 is "TRUE"; checking its box switches it off for good.
  void OfflineTooLongTick();

  // What the window's labels show.
  bool OfflineLabelVisible() const { return m_offlineLabelVisible; }
  bool BlinkRunning() const { return m_blinkRunning; }
  // "People Online " and the count.
  bool OnlineLabelsVisible() const { return !m_playersText.empty(); }
  const std::string& PlayersText() const { return m_playersText; }

 private:
  bool Attempt();
  bool AttemptAtPublishedAddress();
  bool AttemptAtFallbackAddress();
  void ShowOnline();
  void SetOfflineLabel(bool visible);
  void SetBlink(bool running);

  Launcher& m_launcher;
  ServerStatusLabels& m_labels;
  bool m_offlineLabelVisible = false;
  bool m_blinkRunning = true;
  std::string m_playersText;
};

}  // namespace vrh
