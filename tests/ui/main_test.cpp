// vrh.exe as a player starts it: a copy in a fresh program directory, offscreen.
#include <signal.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "server/ReferenceServer.h"
#include "support/ChildProcess.h"
#include "support/RunProcess.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPeer.h"
#include "support/TempDir.h"
#include "ui/LocalServer.h"

namespace vrh {
namespace {

using namespace std::chrono_literals;

// A program directory holding a copy of the launcher and a deployment file for the ports given.
class InstalledLauncher {
 public:
  explicit InstalledLauncher(const std::string& deployment) {
    std::filesystem::copy_file(VRH_LAUNCHER_EXE, m_dir / "vrh.exe");
    test::WriteFile(m_dir / "deployment.ini", "[DEPLOYMENT]\r\n" + deployment);
  }
  const std::filesystem::path& Dir() const { return m_dir.path(); }
  std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }
  test::ChildProcess Start() const { return test::ChildProcess({(m_dir / "vrh.exe").string()}); }

 private:
  test::TempDir m_dir;
};

// Waits for condition, checking often, for as long as a child process is given.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + test::ChildProcess::kGuard;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(VrhExeTest, AFirstStartCreatesItsFilesPingsTheGameServerOnceAndRunsUntilClosed) {
  const ui::test::PingedServer server;
  const InstalledLauncher launcher(server.DeploymentLines());

  test::ChildProcess child = launcher.Start();
  ASSERT_TRUE(Eventually([&] { return server.GamePings() > 0; }));

  EXPECT_EQ(test::ReadFile(launcher / "vrh.dat"), std::string(4, '\0'));
  EXPECT_EQ(test::ReadFile(launcher / "vrhc.dat"), std::string(4, '\0'));
  EXPECT_TRUE(std::filesystem::is_directory(launcher / "Log"));
  const std::string settings = test::ReadFile(launcher / "vrh.cfg");
  std::string version = VRH_PROJECT_VERSION;  // "a.b.c.d" as the four EXE_VERSION values
  for (const char* key : {"MAJOR_VERSION=", "MINOR_VERSION=", "RELEASE=", "BUILD="}) {
    const std::string value = version.substr(0, version.find('.'));
    version.erase(0, value.size() + 1);
    EXPECT_NE(settings.find(std::string(key) + value + "\r\n"), std::string::npos) << settings;
  }

  child.signal(SIGTERM);
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(server.GamePings(), 1);
}

// Measuring the start: the launcher ends by itself right after its first shown frame, and that
// frame does not wait for the game server, which here takes the ping and never answers (the
// launcher would wait a minute for it, longer than a child is given).
TEST(VrhExeTest, ExitAfterFirstFrameEndsTheLauncherWithoutWaitingForTheGameServer) {
  test::ScriptedPeer silent(
      [](test::PeerConnection& connection) { connection.waitForClientClose(); });
  const InstalledLauncher launcher(
      "WEB_HOST=127.0.0.1:1\r\nUPDATE_HOST=127.0.0.1\r\nUPDATE_PORT=1\r\n"
      "GAME_PORT=" +
      std::to_string(silent.port()) + "\r\n");
  const test::ScopedEnv measuring("VRH_EXIT_AFTER_FIRST_FRAME", "1");

  test::ChildProcess child = launcher.Start();

  EXPECT_EQ(child.wait(), 0);
  EXPECT_TRUE(std::filesystem::exists(launcher / "vrh.cfg"));
}

// The page windows (Qt WebEngine), the click sound (Qt Multimedia) and the downloads (libcurl
// and its TLS libraries) load their libraries when first used, so the launcher's start, up to
// its first frame, waits for none of them.
TEST(VrhExeTest, ItsStartLoadsNoLibraryOfThePagesTheSoundOrTheDownloads) {
  const test::ProcessResult libraries =
      test::RunShell("LD_TRACE_LOADED_OBJECTS=1 " + test::ShellQuote(VRH_LAUNCHER_EXE));
  ASSERT_EQ(libraries.status, 0) << libraries.output;
  ASSERT_NE(libraries.output.find("libQt6Widgets"), std::string::npos) << libraries.output;
  for (const char* library :
       {"libQt6WebEngine", "libQt6Multimedia", "libpulse", "libcurl", "libssl", "libnghttp2"}) {
    EXPECT_EQ(libraries.output.find(library), std::string::npos) << library;
  }
}

// SIGTERM while the launcher waits for a game server that took the ping and never answers: the
// launcher ends at once (it would otherwise wait out the reply's time-out of a minute and two
// more attempts, longer than a child is given) and the connection is closed.
TEST(VrhExeTest, SigtermDuringAWaitForASilentGameServerEndsTheLauncherAtOnce) {
  std::atomic<bool> pinged = false;
  std::atomic<bool> hungUp = false;
  test::ScriptedPeer silent([&](test::PeerConnection& connection) {
    pinged = true;
    connection.waitForClientClose();
    hungUp = true;
  });
  const InstalledLauncher launcher(
      "WEB_HOST=127.0.0.1:1\r\nUPDATE_HOST=127.0.0.1\r\nUPDATE_PORT=1\r\n"
      "GAME_PORT=" +
      std::to_string(silent.port()) + "\r\n");

  test::ChildProcess child = launcher.Start();
  ASSERT_TRUE(Eventually([&] { return pinged.load(); }));
  child.signal(SIGTERM);

  EXPECT_EQ(child.wait(), 0);
  EXPECT_TRUE(Eventually([&] { return hungUp.load(); }));
}

TEST(VrhExeTest, AShortDataVersionFileEndsTheStartUpWithoutAWindow) {
  const InstalledLauncher launcher("GAME_PORT=1\r\n");
  test::WriteFile(launcher / "vrh.dat", std::string(2, '\x05'));

  test::ChildProcess child = launcher.Start();

  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(test::ReadFile(launcher / "vrh.dat"), std::string(2, '\x05'));
  EXPECT_FALSE(std::filesystem::exists(launcher / "vrh.cfg"));
}

}  // namespace
}  // namespace vrh
