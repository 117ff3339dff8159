/*
 * Maps each of the nine launcher buttons to a route in one table, indexed by the button's IndexOf
 * value, and carries out a click by switching on that route's action. Every page route goes
 * through OpenPage, which plays the click sound before opening the address PageAddress builds from
 * the deployment.
 */
#include "app/ButtonRouting.h"

#include <array>

#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "app/Troubleshooting.h"
#include "app/WebWindows.h"

namespace vrh {
namespace {

// In Tag order.
const std::array<ButtonRoute, kButtonCount> kRoutes{{
    {ButtonAction::kLiveChat, std::nullopt},
    {ButtonAction::kPage, SkinPage::kAccountSignup},
    {ButtonAction::kPage, SkinPage::kRegisterAccount},
    {ButtonAction::kPage, SkinPage::kHome},
    {ButtonAction::kPage, SkinPage::kGameForum},
    {ButtonAction::kProblems, std::nullopt},
    {ButtonAction::kPage, SkinPage::kClans},
    {ButtonAction::kPlayGame, std::nullopt},
    {ButtonAction::kExit, std::nullopt},
}};

void OpenPage(MainWindow& window, const Deployment& deployment, SkinPage page) {
  window.PlayClickSound();
  window.OpenDocument(PageAddress(deployment, page));
}

}  // namespace

const ButtonRoute& RouteOf(LauncherButton button) {
  // at() throws std::out_of_range for an index past the nine rows instead of reading beyond the
  // table.
  return kRoutes.at(static_cast<size_t>(IndexOf(button)));
}

bool TakenWhileBusy(LauncherButton button) {
  // Only the play route is refused while busy, so moving kPlayGame to another row changes which
  // button this guards.
  return RouteOf(button).action != ButtonAction::kPlayGame;
}

void ButtonClick(Launcher& launcher, ButtonTargets& targets, LauncherButton button) {
  const ButtonRoute& route = RouteOf(button);
  switch (route.action) {
    case ButtonAction::kLiveChat: {
      const LauncherState& state = launcher.State();
      targets.ShowLiveChat(PageAddress(state.deployment, SkinPage::kChat),
                           AdvertisementHtml(state.ProgramDir, state.deployment));
      break;
    }
    case ButtonAction::kPage:
      // Every kPage row in kRoutes carries a page, which this dereference relies on.
      OpenPage(launcher.Window(), launcher.State().deployment, *route.page);
      break;
    case ButtonAction::kProblems:
      // btnProblemsClick gets the troubleshooting window as a callback that returns how the window
      // closed.
      btnProblemsClick(launcher, [&targets] { return targets.ShowProblemsWindow(); });
      break;
    case ButtonAction::kPlayGame:
      btnPlayGameClick(launcher);
      break;
    case ButtonAction::kExit:
      // The command the launcher waits for is killed before the process ends.
      launcher.Window().PlayClickSound();
      // RequestClose has to come first: ExitNow ends the process at once and nothing after it
      // runs.
      launcher.RequestClose();
      targets.ExitNow(0);
      break;
  }
}

void lblForgotClick(MainWindow& window, const Deployment& deployment) {
  OpenPage(window, deployment, SkinPage::kAccountInfo);
}

}  // namespace vrh
