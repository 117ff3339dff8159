// launcher_screenshots OUT_DIR [PROGRAM_DIR]: renders the launcher's main window offscreen to
// pictures in OUT_DIR: main-rest.png (the game server found online, the pointer over the
// background) and main-hover-play.png (the pointer over Play Game). The window runs as the
// launcher does, start-up and server check included, on PROGRAM_DIR and its deployment; the
// skin is taken from PROGRAM_DIR, or from this program's own directory when PROGRAM_DIR holds
// none.
//
// Without PROGRAM_DIR it runs on a fresh program directory beside a local reference server
// reporting 12 players, which publishes two data patches and the client code, and also renders
// main-download.png: Play Game is pressed, and the picture is taken while that update waits
// halfway through its second package (update 2 of 3), held there by the web folder that serves
// it, so it shows exactly what the launcher draws during a download.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/ClientCode.h"
#include "app/Clock.h"
#include "app/DownloadDisplay.h"
#include "app/Launcher.h"
#include "app/ProgramEntry.h"
#include "core/LauncherState.h"
#include "platform/Process.h"
#include "server/ReferenceServer.h"
#include "support/ScriptedPeer.h"
#include "support/TempDir.h"
#include "ui/qt/DesktopOpener.h"
#include "ui/qt/LauncherWindows.h"
#include "ui/LocalServer.h"
#include "ui/qt/ModalBoxes.h"
#include "ui/Pointer.h"

namespace vrh::ui {
namespace {

using namespace std::chrono_literals;

constexpr QPoint kOverBackground(400, 330);
constexpr QPoint kOverPlayGame(155, 430);
constexpr std::chrono::milliseconds kCheckGuard = 15s;
constexpr std::chrono::milliseconds kUpdateGuard = 60s;
// The package the download picture is taken in, halfway.
constexpr const char* kHeldPackage = "vrh2.ecd";

class NoDesktop final : public DesktopOpener {
 public:
  void Open(const std::string&) override {}
};

// Every question answered No, every dialog closed with its close box.
class NoBoxes final : public ModalBoxes {
 public:
  void Inform(QWidget*, const QString&) override {}
  bool Confirm(QWidget*, const QString&) override { return false; }
  int RunDialog(QDialog&) override { return QDialog::Rejected; }
};

// The web server's updates folder over the packages of a repository, answering one request a
// connection. It sends the first half of kHeldPackage, then holds the rest until released.
class HoldingWebFolder {
 public:
  explicit HoldingWebFolder(std::filesystem::path repo)
      : m_repo(std::move(repo)), m_peer([this](vrh::test::PeerConnection& client) { Serve(client); }) {}

  int Port() const { return m_peer.port(); }
  // While the rest is held: the percentage the launcher shows once the first half has arrived.
  std::optional<std::string> HeldPercent() const {
    if (!m_holding) return std::nullopt;
    return ProgressFor(m_held, m_total, NegativeTotal::kAsOne).percentText;
  }
  void Release() { m_released = true; }

 private:
  void Serve(vrh::test::PeerConnection& client) {
    const std::string head = client.receiveHttpHead();
    const size_t nameStart = head.find("/updates/");
    const size_t nameEnd = head.find(' ', nameStart);
    const std::string name = nameStart == std::string::npos
                                 ? std::string()
                                 : head.substr(nameStart + 9, nameEnd - nameStart - 9);
    const std::filesystem::path file = m_repo / name;
    if (name.empty() || !std::filesystem::is_regular_file(file)) {
      client.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    const std::string body = vrh::test::ReadFile(file);
    client.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n");
    const size_t half = name == kHeldPackage ? body.size() / 2 : body.size();
    client.send(std::string_view(body).substr(0, half));
    if (half < body.size()) {
      m_held = static_cast<int32_t>(half);
      m_total = static_cast<int32_t>(body.size());
      m_holding = true;
      client.waitFor([this] { return m_released.load(); });
      client.send(std::string_view(body).substr(half));
    }
  }

  std::filesystem::path m_repo;
  std::atomic<int32_t> m_held = 0;
  std::atomic<int32_t> m_total = 0;
  std::atomic<bool> m_holding = false;
  std::atomic<bool> m_released = false;
  vrh::test::ScriptedPeer m_peer;
};

// A data patch holding one file of its own, or the client code.
std::string Package(const std::string& file, const std::string& root) {
  const vrh::test::TempDir tree;
  std::string content(256 * 1024, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 5);
  vrh::test::WriteFile(tree / file, content);
  return vrh::test::ClientCodePackage(tree.path(), root);
}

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

bool TakeRestPictures(TfrmMain& window, const std::filesystem::path& outDir) {
  bool saved = test::MovePointer(window, kOverBackground) && Save(window, outDir / "main-rest.png");
  saved = saved && test::MovePointer(window, kOverPlayGame) &&
          Save(window, outDir / "main-hover-play.png");
  return saved && test::MovePointer(window, kOverBackground);
}

// Presses Play Game, then takes the download picture once the window shows the first half of the
// held package, and lets the update go on. done() is called when the picture is saved.
void TakeDownloadPicture(TfrmMain& window, HoldingWebFolder& web, const std::filesystem::path& file,
                         std::function<void(bool saved)> done) {
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, &web, file, done, poll] {
    const auto* percent = window.findChild<QLabel*>("lblPercentFinished");
    const std::optional<std::string> held = web.HeldPercent();
    if (!held || percent->isHidden() || percent->text().toStdString() != *held) return;
    poll->stop();
    test::MovePointer(window, kOverBackground);
    const bool saved = Save(window, file);
    web.Release();
    done(saved);
  });
  poll->start(10);
  test::ClickPointer(window, kOverPlayGame);
}

int Run(const std::filesystem::path& outDir, const std::filesystem::path& programDir,
        HoldingWebFolder* web) {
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
  const auto finish = [&](bool ok) {
    saved = ok;
    window.CloseMainWindow();
  };
  const auto take = [&] {
    if (std::exchange(taken, true)) return;
    const bool rest = TakeRestPictures(window, outDir);
    if (!rest || web == nullptr) return finish(rest);
    TakeDownloadPicture(window, *web, outDir / "main-download.png", [&](bool ok) { saved = ok; });
    QTimer::singleShot(kUpdateGuard, &window, [&] { finish(false); });
  };
  QObject::connect(&window, &TfrmMain::ServerCheckDone, take);
  QTimer::singleShot(kCheckGuard, take);
  EntryOptions options;
  options.errorPrefix = "launcher_screenshots: ";
  // The update's end: no game is started, the window closes.
  options.gameStarter = [&](Launcher&) {
    window.CloseMainWindow();
    return false;
  };
  const EntryResult result = RunLauncher(state, window, options);
  return result.startedUp && saved ? 0 : 1;
}

// A fresh program directory beside a local reference server and a web folder that publish two
// data patches and the client code.
int RunOnLocalServers(const std::filesystem::path& outDir) {
  vrh::test::TempDir repo;
  vrh::test::TempDir programDir;
  for (const int version : {1, 2}) {
    const std::string number = std::to_string(version);
    vrh::test::WriteFile(repo / ("vrh" + number + ".ecd"), Package("data/patch" + number + ".bin", ""));
  }
  vrh::test::WriteFile(repo / "vrhc1.ecd", Package("StartUp.class", "MainClass\\"));
  server::ReferenceServer server(test::LocalServerOptions(repo.path(), 12));
  server.Start();
  HoldingWebFolder web(repo.path());
  vrh::test::WriteFile(programDir / "deployment.ini",
                       "[DEPLOYMENT]\r\nWEB_HOST=127.0.0.1:" + std::to_string(web.Port()) +
                           "\r\nUPDATE_PORT=" + std::to_string(server.UpdatePort()) +
                           "\r\nGAME_PORT=" + std::to_string(server.GamePort()) + "\r\n");
  return Run(outDir, programDir.path(), &web);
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
    if (argc == 3) return vrh::ui::Run(outDir, std::filesystem::absolute(argv[2]), nullptr);
    return vrh::ui::RunOnLocalServers(outDir);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "launcher_screenshots: %s\n", error.what());
    return 1;
  }
}
