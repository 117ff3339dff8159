/*
 * Tests RunLauncher end to end on a fixture directory. A normal run enters the event loop once and
 * cleans up at exit, and a failed start-up prints one prefixed line and shows nothing. The
 * update-sequence body reports how it ended. A game window on a private X display ends the
 * launcher before it changes any file.
 */
#include "app/ProgramEntry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app/LauncherFixture.h"
#include "support/Xvfb.h"

namespace vrh {
namespace {

using test::ReadFile;
using test::WriteFile;

// Lets unique_ptr close the temporary error stream.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// What was printed on a temporary stream.
std::string Printed(std::FILE* stream) {
  // Writing left the position at the end, so the stream is rewound before everything is read back.
  std::rewind(stream);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
  return text;
}

TEST(ProgramEntryTest, TheEventLoopRunsBetweenStartUpAndTheExitCleanUp) {
  test::ProgramDirFixture program;
  // A start-up class left by an earlier launch is cleaned up at the end.
  program.state.ClientDirectoryName = "MainClass\\";
  WriteFile(program.dir / "MainClass/StartUp.class", "class");
  const EntryResult result = RunLauncher(program.state, program.view, {});
  EXPECT_TRUE(result.startedUp);
  EXPECT_EQ(result.exitStatus, 0);
  // The view's event loop ran exactly once.
  EXPECT_EQ(program.view.eventLoops, 1);
  EXPECT_TRUE(std::filesystem::exists(program.dir / "vrh.dat"));
  EXPECT_FALSE(std::filesystem::exists(program.dir / "MainClass/StartUp.class"));
}

TEST(ProgramEntryTest, AFailedStartUpIsPrintedAndShowsNothing) {
  test::ProgramDirFixture program;
  // Two bytes are too short for a version file, so the start-up fails.
  WriteFile(program.dir / "vrh.dat", "\x01\x02");
  const std::unique_ptr<std::FILE, FileCloser> errors(std::tmpfile());
  const EntryResult result =
      RunLauncher(program.state, program.view,
                  {.body = EntryBody::kEventLoop, .gameStarter = {}, .errorPrefix = "launcher: "},
                  errors.get());
  EXPECT_FALSE(result.startedUp);
  // A failed start-up still exits with status 0.
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(program.view.eventLoops, 0);
  EXPECT_TRUE(program.view.calls.empty());
  const std::string printed = Printed(errors.get());
  EXPECT_TRUE(printed.starts_with("launcher: ")) << printed;
  EXPECT_EQ(printed.back(), '\n');
  EXPECT_EQ(ReadFile(program.dir / "vrh.dat"), "\x01\x02");
}

TEST(ProgramEntryTest, TheSequenceBodyReturnsHowTheRunEnded) {
  // No update server: the ping fails, the error dialog is ignored and the game starts.
  test::ProgramDirFixture program;
  const EntryResult result = RunLauncher(program.state, program.view,
                                         {.body = EntryBody::kUpdateSequence,
                                          .gameStarter = [](Launcher&) { return true; },
                                          .errorPrefix = ""});
  EXPECT_EQ(result.update.status, ErrorStatus::esCouldNotPingAutoUpdateServer);
  EXPECT_TRUE(result.update.gameStarted);
  EXPECT_FALSE(result.update.launcherReplaced);
  EXPECT_EQ(program.view.eventLoops, 0);
}

// The game client's window on a display of the test's own.
class RunningGameTest : public testing::Test {
 protected:
  void SetUp() override {
    // The display is started only after this check, which is why it is held in an optional.
    if (!test::Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    m_xvfb.emplace();
  }
  const std::string& DisplayName() const { return m_xvfb->name(); }

 private:
  std::optional<test::Xvfb> m_xvfb;
};

TEST_F(RunningGameTest, TheGameWindowEndsTheLauncherBeforeAnythingIsCreated) {
  test::ProgramDirFixture program;
  WriteFile(program.dir / "vrh.dat", std::string("\x05\0\0\0", 4));
  // The snapshot is taken after vrh.dat is written, so any file the launcher created or rewrote
  // would show as a difference.
  const auto before = test::Snapshot(program.dir.path());
  const test::TestWindow game(DisplayName(), "Varnholt", "game", "MainClass.MainClass");
  const EntryResult result = RunLauncher(program.state, program.view, {});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(result.startedUp);
  EXPECT_EQ(program.view.calls,
            std::vector<std::string>{
                "ShowMessage(You are already running Varnholt.  Press <Ctrl><Alt><Delete> and "
                "kill the application through Windows Task Manager.)"});
  EXPECT_EQ(program.view.eventLoops, 0);
  EXPECT_EQ(test::Snapshot(program.dir.path()), before);
}

TEST_F(RunningGameTest, AWindowWithTheTitleAloneDoesNotCount) {
  test::ProgramDirFixture program;
  // This window has the game's title but other names, so it is not taken for the game.
  const test::TestWindow other(DisplayName(), "Varnholt", "Varnholt", "Varnholt");
  const EntryResult result = RunLauncher(program.state, program.view, {});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.startedUp);
  EXPECT_EQ(program.view.eventLoops, 1);
}

}  // namespace
}  // namespace vrh
