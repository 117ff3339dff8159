// A launcher without windows for the self-update test: the start-up and one update sequence on
// its own directory, answering every question No. Where the game would start it writes its
// own version to the file that VRH_TEST_REPORT names.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/GameLaunch.h"
#include "app/Launcher.h"
#include "app/TerminalView.h"
#include "app/UpdateSequence.h"
#include "platform/FileVersion.h"
#include "platform/Process.h"

namespace vrh {
namespace {

// The waits pass at once: the test waits for the report, not for the polls.
class InstantClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds) override { std::this_thread::yield(); }
};

bool Report(Launcher&) {
  const char* path = std::getenv("VRH_TEST_REPORT");
  if (std::FILE* report = path ? std::fopen(path, "w") : nullptr) {
    std::fprintf(report, "%s\n", GetFileInformation(OwnExecutablePath()).ToString().c_str());
    std::fclose(report);
  }
  return true;
}

int Run() {
  const std::filesystem::path dir = ProgramDirOf(OwnExecutablePath());
  LauncherState state(dir, Deployment::Load(dir));
  InstantClock clock;
  TerminalView view(clock, {.yesNo = false});
  try {
    Launcher launcher(state, view);
    launcher.gameStarter = Report;
    UpdateSequence(launcher).Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  ExitCleanUp(state);
  return static_cast<int>(state.ErrorStatus);
}

}  // namespace
}  // namespace vrh

int main() {
  return vrh::Run();
}
