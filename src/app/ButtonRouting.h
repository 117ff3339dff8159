#pragma once

#include <optional>
#include <string>

#include "app/LauncherButton.h"
#include "app/MainWindow.h"
#include "app/SkinHover.h"
#include "app/Troubleshooting.h"
#include "core/Deployment.h"

namespace vrh {

class Launcher;

// What a click on one of the main window's buttons does.
enum class ButtonAction {
  kLiveChat,  // a fresh live-chat window, without the click sound
  kPage,      // the click sound, then the button's page on the maker's web server
  kProblems,  // the troubleshooting window, without the click sound
  kPlayGame,  // btnPlayGameClick
  kExit,      // the click sound, then the process ends at once with status 0
};

struct ButtonRoute {
  ButtonAction action;
  std::optional<SkinPage> page;  // for kPage

  bool operator==(const ButtonRoute&) const = default;
};

// The button's route, from the one table of all nine.
const ButtonRoute& RouteOf(LauncherButton button);

// Whether a click counts while another handler of the window is still running (one that lets
// the window handle its events during a network wait or a modal window). Play Game does not:
// the game is not started twice.
bool TakenWhileBusy(LauncherButton button);

// The windows and the way out that only the main window's buttons reach.
class ButtonTargets {
 public:
  virtual ~ButtonTargets() = default;

  // The live-chat window on the chat page with the banner's HTML, modal.
  virtual void ShowLiveChat(const std::string& address, const std::string& bannerHtml) = 0;
  // The troubleshooting window, modal; how it closed (kCancel for its close box).
  virtual StepEnd ShowProblemsWindow() = 0;
  // Ends the process at once with the status, skipping everything after the event loop.
  virtual void ExitNow(int status) = 0;
};

// A click on the button, carried out by its route.
void ButtonClick(Launcher& launcher, ButtonTargets& targets, LauncherButton button);

// A click on one of the three account-help labels: the click sound, then the account page.
void lblForgotClick(MainWindow& window, const Deployment& deployment);

}  // namespace vrh
