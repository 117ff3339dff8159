// A launcher without windows for the self-update test: the start-up and one update sequence on
// its own directory, answering every question No and printing what the player would see. Where
// the game would start it writes its own version to the file that VRH_TEST_REPORT names.
#include <cstdio>
#include <cstdlib>

#include "app/FakeView.h"
#include "app/Launcher.h"
#include "app/ProgramEntry.h"
#include "platform/FileVersion.h"
#include "platform/Process.h"

namespace vrh {
namespace {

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
  test::FakeView view;
  view.onCall = [](const std::string& call) { std::printf("%s\n", call.c_str()); };
  const EntryOptions options{
      .body = EntryBody::kUpdateSequence, .gameStarter = Report, .errorPrefix = ""};
  return static_cast<int>(RunLauncher(state, view, options).update.status);
}

}  // namespace
}  // namespace vrh

int main() {
  return vrh::Run();
}
