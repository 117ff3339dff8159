// vrh.exe on Windows, the launcher a player starts: the main window in Win32, the start-up, the
// message loop until the main window closes, and the exit clean-up. It reads no command-line
// arguments. An exception that ends the start-up is printed on standard error and no window
// appears.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "app/Clock.h"
#include "app/Launcher.h"
#include "app/ProgramEntry.h"
#include "core/LauncherState.h"
#include "platform/Process.h"
#include "ui/win32/LauncherWindows.h"
#include "ui/win32/TfrmMain.h"

namespace vrh::win32ui {
namespace {

constexpr const char* kErrorPrefix = "vrh.exe: ";

void ExitNow(int status) {
  std::_Exit(status);
}

int Run(const std::filesystem::path& programDir) {
  LauncherState state(programDir, Deployment::Load(programDir));
  SystemClock clock;
  LauncherWindows windows(programDir, state.deployment);
  TfrmMain main(programDir, {clock, ExitNow}, windows);
  EntryOptions options;
  options.errorPrefix = kErrorPrefix;
  return RunLauncher(state, main, options).exitStatus;
}

}  // namespace
}  // namespace vrh::win32ui

int main() {
  // The pictures are decoded by the system's imaging component, a COM server.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  try {
    return vrh::win32ui::Run(vrh::ProgramDirOf(vrh::OwnExecutablePath()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s%s\n", vrh::win32ui::kErrorPrefix, error.what());
    return EXIT_SUCCESS;
  }
}
