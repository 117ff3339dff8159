// `cmake --install` into a fresh prefix gives a player's program directory, and the launcher
// started from it reads its pictures there and finds the libraries it loads on demand beside it.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "support/ChildProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "ui/LocalServer.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

// Reports the files opened in the directories watched, by "folder/name".
class OpenedFiles {
 public:
  OpenedFiles() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenedFiles() { close(m_fd); }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  void Watch(const fs::path& dir) {
    m_folders[inotify_add_watch(m_fd, dir.c_str(), IN_OPEN)] = dir.filename().string();
  }

  // Waits until every expected file was opened and ready() holds, or the child's guard passes;
  // the files opened.
  std::set<std::string> WaitFor(const std::set<std::string>& expected,
                                const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + test::ChildProcess::kGuard;
    while (!(std::includes(m_opened.begin(), m_opened.end(), expected.begin(), expected.end()) &&
             ready()) &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{m_fd, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) Read();
    }
    return m_opened;
  }

 private:
  void Read() {
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = read(m_fd, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) m_opened.insert(m_folders[event->wd] + "/" + event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }

  int m_fd;
  std::map<int, std::string> m_folders;
  std::set<std::string> m_opened;
};

std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), dir).string());
  }
  return files;
}

TEST(InstallTest, GivesAPlayersProgramDirectoryWhoseLauncherFindsItsPicturesAndLibraries) {
  test::TempDir prefix;
  const test::ProcessResult install = test::RunShell(
      test::ShellQuote(VRH_CMAKE_COMMAND) + " --install " + test::ShellQuote(VRH_BUILD_DIR) +
      " --prefix " + test::ShellQuote(prefix.path().string()));
  ASSERT_EQ(install.status, 0) << install.output;

  std::set<std::string> expected = {
      "vrh.exe",         "UpdateVrhPatch.exe", "deployment.ini",
      "vrh.desktop",     "tools/vrhtool",      "sounds/stoneclick.wav",
      "libvrh_pages.so", "libvrh_sound.so",    "libvrh_curl.so",
      "install.sh",      "README.txt"};
  for (const std::string& picture : FilesBelow(fs::path(VRH_ASSETS_DIR) / "skin")) {
    expected.insert("skin/" + picture);
  }
  EXPECT_EQ(FilesBelow(prefix.path()), expected);
  const std::string entry = test::ReadFile(prefix / "vrh.desktop");
  EXPECT_NE(entry.find("Exec=\"" + (prefix / "vrh.exe").string() + "\"\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("Icon=" + (prefix / "skin/icon.png").string() + "\n"), std::string::npos)
      << entry;

  // The launcher pings this game server once it is up and handles SIGTERM.
  const ui::test::PingedServer server;
  test::WriteFile(prefix / "deployment.ini", "[DEPLOYMENT]\r\n" + server.DeploymentLines());

  OpenedFiles opened;
  opened.Watch(prefix / "skin");
  test::ChildProcess launcher({(prefix / "vrh.exe").string()});
  // What the window shows at start (a picture hidden at start is read when it is first shown).
  const std::set<std::string> used = {"skin/background.jpg", "skin/hover_livechat.jpg",
                                      "skin/hover_clans.jpg", "skin/icon.png"};
  const std::set<std::string> seen = opened.WaitFor(used, [&] { return server.GamePings() > 0; });
  EXPECT_TRUE(std::includes(seen.begin(), seen.end(), used.begin(), used.end()))
      << ::testing::PrintToString(seen);
  launcher.signal(SIGTERM);
  EXPECT_EQ(launcher.wait(), 0);

  // The libraries it loads when first needed (the page windows, the click sound, the
  // downloads) it finds beside itself, wherever it was installed, and theirs on the system.
  const test::ProcessResult runPath =
      test::RunShell("readelf -d " + test::ShellQuote((prefix / "vrh.exe").string()));
  EXPECT_NE(runPath.output.find("[$ORIGIN]"), std::string::npos) << runPath.output;
  EXPECT_EQ(runPath.output.find(VRH_BUILD_DIR), std::string::npos) << runPath.output;
  for (const char* library : {"libvrh_pages.so", "libvrh_sound.so", "libvrh_curl.so"}) {
    const test::ProcessResult needed =
        test::RunShell("ldd " + test::ShellQuote((prefix / library).string()));
    EXPECT_EQ(needed.status, 0) << needed.output;
    EXPECT_EQ(needed.output.find("not found"), std::string::npos) << needed.output;
  }
}

// The set-up script writes the player's menu entry for wherever the directory lies, its name
// quoted as a desktop entry quotes it.
TEST(InstallTest, TheSetUpScriptPutsTheLauncherInThePlayersMenu) {
  test::TempDir home;
  const fs::path dir = home / "Games" / "Var \"holt\" $1";
  const test::ProcessResult install = test::RunShell(
      test::ShellQuote(VRH_CMAKE_COMMAND) + " --install " + test::ShellQuote(VRH_BUILD_DIR) +
      " --prefix " + test::ShellQuote(dir.string()));
  ASSERT_EQ(install.status, 0) << install.output;

  const test::ProcessResult setUp =
      test::RunShell("XDG_DATA_HOME=" + test::ShellQuote((home / "data").string()) + " " +
                     test::ShellQuote((dir / "install.sh").string()) + " --no-packages");
  ASSERT_EQ(setUp.status, 0) << setUp.output;
  const std::string games = (home / "Games").string();
  EXPECT_EQ(test::ReadFile(home / "data/applications/vrh.desktop"),
            "[Desktop Entry]\nType=Application\nName=Varnholt\n"
            "Comment=Brings the game up to date and starts it\n"
            "Exec=\"" + games + "/Var \\\"holt\\\" \\$1/vrh.exe\"\n"
            "Path=" + dir.string() + "\n"
            "Icon=" + dir.string() + "/skin/icon.png\n"
            "Terminal=false\nCategories=Game;StrategyGame;\n");
}

}  // namespace
}  // namespace vrh
