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
// How long after a check that found the game server offline it is asked again.
inline constexpr std::chrono::milliseconds kRecheckInterval{30000};
// The published address of the game server, in the web server's updates folder.
inline constexpr const char* kServerAddressFile = "VRH_SERVER_ADDRESS.TXT";
// Counts below this are shown one higher.
inline constexpr int32_t kFewPlayers = 5;

// Finds out whether the game server answers, right after start and again every
// kRecheckInterval while it does not, and keeps the main window's labels, the blink and the play
// status. The window's four timers call Check (once, right after start), BlinkTick (every
// kBlinkInterval while the blink timer is enabled), OfflineTooLongTick (once, kOfflineTooLong
// after start) and RecheckTick (once each time the recheck timer is started).
//
// Starts in the checking state: the play status is the offline pair, the blink runs, the
// offline label is hidden.
class GameServerMonitor {
 public:
  GameServerMonitor(Launcher& launcher, ServerStatusLabels& labels);

  // Pings the game server at the update server's host (UpdateHost); when that fails, at the
  // address published in the web server's updates folder (which then becomes the game host,
  // GameHost, trimmed, if it could be fetched); when that fails too, at the deployment's fallback
  // address (which becomes the game host). UpdateHost itself never changes.
  // Online: the count, the online play status, the blink stopped. Offline: the offline play
  // status, the blink running, the recheck timer started. Then offers the error report
  // (CheckErrorLog). Each wait lets the window handle its events, so the other timers keep
  // firing.
  void Check();
  // Asks again as Check does, from the address the first attempt of Check used and in the same
  // order, with the blink left running; online, as Check shows it, else the recheck timer
  // started again. No error report is offered.
  void RecheckTick();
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
  // The three attempts, then the online or the offline state. The first check restarts the
  // blink before each attempt.
  void Ask(bool restartBlink);
  bool Attempt(bool restartBlink);
  bool AttemptAtPublishedAddress(bool restartBlink);
  bool AttemptAtFallbackAddress(bool restartBlink);
  void ShowOffline();
  void ShowOnline();
  void SetOfflineLabel(bool visible);
  void SetBlink(bool running);

  Launcher& m_launcher;
  ServerStatusLabels& m_labels;
  // Where the first attempt of every check asks.
  std::string m_firstHost;
  bool m_offlineLabelVisible = false;
  bool m_blinkRunning = true;
  std::string m_playersText;
};

}  // namespace vrh
