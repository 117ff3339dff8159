/*
 * Checks whether the game server answers. Ask puts the game host back to the first host, then
 * pings at most three addresses in order: that host, the address fetched from the web server, and
 * the deployment's fallback address. It stops at the first that answers and shows the online or
 * the offline state. Each fetch and ping runs through EventWait while the window keeps handling
 * its events, so BlinkTick and OfflineTooLongTick can fire in the middle of a check.
 * m_blinkRunning also means "not yet found online", and OfflineTooLongTick reads it that way.
 */
#include "app/GameServerMonitor.h"

#include <exception>

#include "app/ErrorReport.h"
#include "app/Launcher.h"
#include "app/NetworkNotice.h"
#include "app/WorkerWait.h"
#include "core/TextLines.h"
#include "net/CGetWebTextThread.h"
#include "net/CPingGameServerThread.h"

namespace vrh {
namespace {

// A reply that broke off still brings the values read before the break.
void TakeStatus(const GameStatus& status, LauncherState& state) {
  state.PlayersOnline = status.playersOnline;
  state.NewsMode = status.newsMode;
  state.NewsCaption = status.newsCaption;
  state.NewsHtml = status.newsHtml;
}

}  // namespace

GameServerMonitor::GameServerMonitor(Launcher& launcher, ServerStatusLabels& labels)
    : m_launcher(launcher), m_labels(labels) {}

void GameServerMonitor::Check() {
  // Saved once, so every later RecheckTick starts from the update host even after Ask has moved
  // GameHost elsewhere.
  m_firstHost = m_launcher.State().UpdateHost;
  Ask(true);
  CheckErrorLog(m_launcher.Paths(), m_launcher.Dialogs());
}

void GameServerMonitor::RecheckTick() {
  Ask(false);
}

// The game host is where the server was last asked: after a check that found it, where it
// answered.
void GameServerMonitor::Ask(bool restartBlink) {
  // Undoes a host left behind by an earlier check's second or third attempt.
  m_launcher.State().GameHost = m_firstHost;
  // The || stops at the first attempt that answers; the later attempts are then never made.
  if (Attempt(restartBlink) || AttemptAtPublishedAddress(restartBlink) ||
      AttemptAtFallbackAddress(restartBlink)) {
    ShowOnline();
  } else {
    ShowOffline();
  }
}

void GameServerMonitor::BlinkTick() {
  if (m_blinkRunning) SetOfflineLabel(!m_offlineLabelVisible);
}

void GameServerMonitor::OfflineTooLongTick() {
  // ShowOnline clears m_blinkRunning, so the notice comes only while the server has not been found
  // online.
  if (m_blinkRunning) RunSlowServerForm(m_launcher.GetSettings(), m_launcher.Dialogs());
}

// One ping at the current game host.
bool GameServerMonitor::Attempt(bool restartBlink) {
  LauncherState& state = m_launcher.State();
  state.UpdateFailed = false;
  if (restartBlink) {
    // Stopping and then starting the timer re-arms it, so the blink starts over from a hidden
    // label.
    SetBlink(false);
    SetOfflineLabel(false);
    SetBlink(true);
  }
  CPingGameServerThread ping(state, state.GameHost, state.deployment.gamePort);
  EventWait(ping, m_launcher.Pump());
  ping.RecordOutcome(state);
  // The status is taken even from a failed ping.
  TakeStatus(ping.Status(), state);
  return !ping.Failed();
}

// The second attempt is made whether or not the address could be fetched; an exception (none is
// expected) gives up the attempt.
bool GameServerMonitor::AttemptAtPublishedAddress(bool restartBlink) {
  LauncherState& state = m_launcher.State();
  try {
    {
      CGetWebTextThread fetch(state, state.WebBaseUrl + kServerAddressFile);
      EventWait(fetch, m_launcher.Pump());
      fetch.RecordOutcome(state);
      // Only a fetch without failure text moves GameHost. Otherwise the retry pings m_firstHost
      // again, which Ask set and Attempt leaves alone.
      if (fetch.FailureText().empty()) state.GameHost = TrimControls(fetch.Text);
    }
    return Attempt(restartBlink);
  } catch (const std::exception&) {
    return false;
  }
}

bool GameServerMonitor::AttemptAtFallbackAddress(bool restartBlink) {
  try {
    LauncherState& state = m_launcher.State();
    state.GameHost = state.deployment.fallbackAddress;
    return Attempt(restartBlink);
  } catch (const std::exception&) {
    return false;
  }
}

void GameServerMonitor::ShowOnline() {
  int32_t& players = m_launcher.State().PlayersOnline;
  // The stored count changes too. Example: 2 becomes 3 and 4 becomes 5, while 5 or more stay as
  // they are.
  if (players < kFewPlayers) ++players;
  m_playersText = std::to_string(players);
  m_labels.ShowPlayersOnline(m_playersText);
  m_launcher.Play() = PlayStatus::Online();
  SetBlink(false);
  SetOfflineLabel(false);
}

void GameServerMonitor::ShowOffline() {
  m_launcher.Play() = PlayStatus::Offline();
  // The blink keeps running, so BlinkTick keeps toggling the label and OfflineTooLongTick can
  // still show its notice.
  m_labels.StartRecheckTimer();
}

void GameServerMonitor::SetOfflineLabel(bool visible) {
  m_offlineLabelVisible = visible;
  m_labels.SetOfflineLabelVisible(visible);
}

void GameServerMonitor::SetBlink(bool running) {
  m_blinkRunning = running;
  m_labels.SetBlinkTimerEnabled(running);
}

}  // namespace vrh
