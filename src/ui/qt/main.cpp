// vrh.exe, the launcher a player starts: the main window, then the four windows the launcher
// reuses, all hidden but the main window; the start-up, the event loop until the main window
// closes, and the exit clean-up. It reads no command-line arguments. An exception that ends the
// start-up is printed on standard error and no window appears. For measuring its start,
// VRH_EXIT_AFTER_FIRST_FRAME=1 ends it at once after its first shown frame.
#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/Clock.h"
#include "app/Launcher.h"
#include "app/ProgramEntry.h"
#include "core/LauncherState.h"
#include "platform/Process.h"
#include "platform/TerminationRequest.h"
#include "ui/qt/DesktopOpener.h"
#include "ui/qt/AfterFirstFrame.h"
#include "ui/qt/LauncherWindows.h"
#include "ui/qt/ModalBoxes.h"

namespace vrh::ui {
namespace {

constexpr const char* kErrorPrefix = "vrh.exe: ";

void ExitNow(int status) {
  std::_Exit(status);
}

int Run(const std::filesystem::path& programDir) {
  LauncherState state(programDir, Deployment::Load(programDir));
  SystemClock clock;
  SystemDesktopOpener opener;
  SystemModalBoxes boxes;
  LauncherWindows windows(programDir, {clock, opener, boxes, ExitNow}, state.deployment);
  TfrmMain& main = windows.Main();
  if (ExitAfterFirstFrameRequested()) new AfterFirstFrame(main, [] { ExitNow(EXIT_SUCCESS); });

  // Asked to end (a session's logout, Ctrl-C on a terminal): close the window as its close box
  // does, which also stops what the launcher is busy with.
  std::unique_ptr<QSocketNotifier> termination;
  if (const int fd = TerminationRequestFd(); fd >= 0) {
    termination = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(termination.get(), &QSocketNotifier::activated, &main, [&] {
      termination->setEnabled(false);
      main.close();
    });
  }

  EntryOptions options;
  options.errorPrefix = kErrorPrefix;
  return RunLauncher(state, main, options).exitStatus;
}

}  // namespace
}  // namespace vrh::ui

int main(int argc, char** argv) {
  // The browser windows (Qt WebEngine) ask for this before the application exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  try {
    return vrh::ui::Run(vrh::ProgramDirOf(vrh::OwnExecutablePath()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s%s\n", vrh::ui::kErrorPrefix, error.what());
    return EXIT_SUCCESS;
  }
}
