/*
 * Exercises the process helpers with the test program and the shared child, event and pipe
 * helpers. StartDetached runs a program in a given directory and fails for a missing program or
 * directory. WaitForProcessEnd blocks while the process lives and returns at once for an ended or
 * invalid id. The own-process and PATH lookups name this executable and find a system program.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <future>

#include "support/TempDir.h"
#include "support/win32/WindowsChild.h"

namespace vrh {
namespace {

using test::Child;
using test::NamedEvent;
using test::PipeListener;
using test::TempDir;
using test::TestProgramLine;

TEST(StartDetached, OpensTheProgramInTheWorkingDirectory) {
  const TempDir work;
  PipeListener reported;
  ASSERT_TRUE(StartDetached(VRH_TEST_PROGRAM, "report " + test::Ascii(reported.name()),
                            work.path()));
  // The detached child reports its working directory through the pipe; equivalent treats both as
  // one directory whatever their spelling.
  const std::optional<std::wstring> directory = reported.ReadAll();
  ASSERT_TRUE(directory);
  EXPECT_TRUE(std::filesystem::equivalent(*directory, work.path()));
}

TEST(StartDetached, ReportsWhatCannotBeStarted) {
  const TempDir dir;
  EXPECT_FALSE(StartDetached(dir / "missing.exe", "", dir.path()));
  EXPECT_FALSE(StartDetached(VRH_TEST_PROGRAM, "", dir / "no-such-dir"));
}

TEST(WaitForProcessEnd, ReturnsOnceTheProcessHasEnded) {
  NamedEvent release;
  // The child stays alive until release is set, so the waiter below has something to block on.
  Child running(TestProgramLine({L"wait", release.name()}), ".");
  ASSERT_TRUE(running.started());
  auto waited = std::async(std::launch::async, [&] { WaitForProcessEnd(running.id()); });
  // Still pending after 200 ms, so the wait blocks while the process lives.
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  release.Set();
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(test::kGuardMs)), std::future_status::ready);
  EXPECT_EQ(running.Wait(), 0);
}

TEST(WaitForProcessEnd, ReturnsAtOnceWithoutSuchAProcess) {
  Child ended(TestProgramLine({}), ".");
  ASSERT_TRUE(ended.started());
  const int id = ended.id();
  // With no arguments the test program exits with 1; id is stale from here on.
  EXPECT_EQ(ended.Wait(), 1);
  WaitForProcessEnd(id);
  // Ids 0 and -1 name no process and must not block.
  WaitForProcessEnd(0);
  WaitForProcessEnd(-1);
  WaitForProcessEndByPolling(id, std::chrono::milliseconds(1));
}

TEST(OwnProcess, NamesThisProgram) {
  EXPECT_EQ(OwnExecutablePath().filename(), "platform_tests.exe");
  EXPECT_EQ(OwnProcessId(), static_cast<int>(GetCurrentProcessId()));
}

TEST(FindProgramOnPath, FindsASystemProgramAndNothingForAMissingOne) {
  const std::optional<std::filesystem::path> found = FindProgramOnPath("cmd");
  ASSERT_TRUE(found);
  EXPECT_TRUE(std::filesystem::exists(*found));
  EXPECT_FALSE(FindProgramOnPath("vrh-no-such-program"));
}

}  // namespace
}  // namespace vrh
