// launcher_screenshots OUT_DIR [PROGRAM_DIR]: renders the launcher's main window offscreen to
// three pictures in OUT_DIR: main-rest.png (the game server found online, the pointer over the
// background), main-hover-play.png (the pointer over Play Game) and main-download.png (update 2
// of 3 half downloaded). The window runs as the launcher does, start-up and server check
// included, on PROGRAM_DIR and its deployment; without one, on a fresh program directory beside
// a local reference server reporting 12 players. The skin is taken from PROGRAM_DIR, or from
// this program's own directory when PROGRAM_DIR holds none.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/Clock.h"
#include "app/DownloadDisplay.h"
#include "app/ProgramEntry.h"
#include "app/UpdateSequence.h"
#include "core/LauncherState.h"
#include "platform/Process.h"
#include "server/ReferenceServer.h"
#include "support/TempDir.h"
#include "ui/DesktopOpener.h"
#include "ui/LauncherWindows.h"
#include "ui/LocalServer.h"
#include "ui/ModalBoxes.h"
#include "ui/Pointer.h"

namespace vrh::ui {
namespace {

using namespace std::chrono_literals;

constexpr QPoint kOverBackground(400, 330);
constexpr QPoint kOverPlayGame(155, 430);
constexpr std::chrono::milliseconds kCheckGuard = 15s;

class NoDesktop final : public DesktopOpener {
 public:
  void Open(const std::string&) override {}
};

class NoBoxes final : public ModalBoxes {
 public:
  void Inform(QWidget*, const QString&) override {}
  bool Confirm(QWidget*, const QString&) override { return false; }
  int RunDialog(QDialog&) override { return QDialog::Rejected; }
};

// The pictures and the sound an installation carries beside its launcher.
void CopySkin(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const char* folder : {"skin", "sounds"}) {
    if (std::filesystem::exists(to / folder) || !std::filesystem::exists(from / folder)) continue;
    std::filesystem::copy(from / folder, to / folder, std::filesystem::copy_options::recursive);
  }
}

bool Save(QWidget& window, const std::filesystem::path& file) {
  QCoreApplication::processEvents();
  const bool saved = window.grab().save(QString::fromStdString(file.string()), "PNG");
  if (!saved) std::fprintf(stderr, "launcher_screenshots: cannot write %s\n", file.c_str());
  return saved;
}

bool TakePictures(TfrmMain& window, const std::filesystem::path& outDir) {
  bool saved = test::MovePointer(window, kOverBackground) && Save(window, outDir / "main-rest.png");
  saved = saved && test::MovePointer(window, kOverPlayGame) &&
          Save(window, outDir / "main-hover-play.png");
  saved = saved && test::MovePointer(window, kOverBackground);
  DownloadDisplay display(window, window);
  display.StartDownloadDisplay(3, std::string(kDataPatchTitle), "Source: 127.0.0.1");
  display.SetCurrentUpdate(2);
  display.ShowDownloadProgress(150000, 300000, NegativeTotal::kAsIs);
  return saved && Save(window, outDir / "main-download.png");
}

int Run(const std::filesystem::path& outDir, const std::filesystem::path& programDir) {
  CopySkin(OwnExecutablePath().parent_path(), programDir);
  LauncherState state(programDir, Deployment::Load(programDir));
  SystemClock clock;
  NoDesktop desktop;
  NoBoxes boxes;
  LauncherWindows windows(programDir,
                          {clock, desktop, boxes, [](int status) { std::_Exit(status); }});
  TfrmMain& window = windows.Main();

  // Once the server check has ended (or has taken too long), the pictures, then the end.
  bool taken = false;
  bool saved = false;
  const auto take = [&] {
    if (std::exchange(taken, true)) return;
    saved = TakePictures(window, outDir);
    window.CloseMainWindow();
  };
  QObject::connect(&window, &TfrmMain::ServerCheckDone, take);
  QTimer::singleShot(kCheckGuard, take);
  EntryOptions options;
  options.errorPrefix = "launcher_screenshots: ";
  const EntryResult result = RunLauncher(state, window, options);
  return result.startedUp && saved ? 0 : 1;
}

}  // namespace
}  // namespace vrh::ui

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: launcher_screenshots OUT_DIR [PROGRAM_DIR]\n");
    return 2;
  }
  try {
    const std::filesystem::path outDir = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(outDir);
    if (argc == 3) return vrh::ui::Run(outDir, std::filesystem::absolute(argv[2]));
    vrh::test::TempDir repo;
    vrh::test::TempDir programDir;
    vrh::server::ReferenceServer server(vrh::ui::test::LocalServerOptions(repo.path(), 12));
    server.Start();
    vrh::test::WriteFile(programDir / "deployment.ini",
                         "[DEPLOYMENT]\r\nWEB_HOST=127.0.0.1:1\r\nUPDATE_PORT=" +
                             std::to_string(server.UpdatePort()) +
                             "\r\nGAME_PORT=" + std::to_string(server.GamePort()) + "\r\n");
    return vrh::ui::Run(outDir, programDir.path());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "launcher_screenshots: %s\n", error.what());
    return 1;
  }
}
