/*
 * Tests StartDetached, OpenDocument, WaitForProcessEnd with its polling form, and
 * OwnExecutablePath. Reporter scripts write their working directory and then each argument on its
 * own line into a fifo, so reading the fifo shows what the started program actually received.
 * BlockedChild supplies a process that lives until the test releases it.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::BlockedChild;
using test::Fifo;
using test::TempDir;
using test::WriteScript;

// A script that reports its working directory and arguments, one a line, into the fifo.
void WriteReporter(const std::filesystem::path& script, const Fifo& fifo) {
  WriteScript(script,
              "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" + fifo.path().string() + "'\n");
}

TEST(StartDetached, RunsTheProgramInTheWorkingDirectoryWithTheParameterWords) {
  const TempDir dir;
  const TempDir work;
  Fifo fifo(dir / "report");
  WriteReporter(dir / "program", fifo);
  // The parameter text is split into words, so x\"y arrives as x"y.
  ASSERT_TRUE(StartDetached(dir / "program", R"(1234 "two words" x\"y)", work.path()));
  EXPECT_EQ(fifo.ReadAll(),
            std::filesystem::canonical(work.path()).string() + "\n1234\ntwo words\nx\"y\n");
}

TEST(StartDetached, ReportsWhatCannotBeStarted) {
  const TempDir dir;
  test::WriteFile(dir / "plain", "echo not executable\n");
  WriteScript(dir / "program", "exit 0\n");
  EXPECT_FALSE(StartDetached(dir / "missing", "", dir.path()));
  EXPECT_FALSE(StartDetached(dir / "plain", "", dir.path()));
  // A working directory that does not exist also counts as a failure to start.
  EXPECT_FALSE(StartDetached(dir / "program", "", dir / "no-such-dir"));
}

TEST(OpenDocument, HandsTheWholeAddressToXdgOpenAsOneArgument) {
  const TempDir bin;
  Fifo fifo(bin / "report");
  WriteReporter(bin / "xdg-open", fifo);
  const test::ScopedPath path(bin.path().string());
  for (const char* address : {"http://127.0.0.1/a b?x=1&y=$(touch pwned);z",
                              "mailto:bugs@example.org?subject=Error report"}) {
    ASSERT_TRUE(OpenDocument(address));
    const std::optional<std::string> report = fifo.ReadAll();
    ASSERT_TRUE(report);
    // The first line is xdg-open's working directory. The rest must be the whole address, spaces
    // and shell characters included, as one argument.
    EXPECT_EQ(report->substr(report->find('\n') + 1), std::string(address) + "\n");
  }
  // The $(...) in the address was never run by a shell.
  EXPECT_FALSE(std::filesystem::exists(bin / "pwned"));
}

TEST(WaitForProcessEnd, ReturnsOnlyOnceTheProcessHasEnded) {
  BlockedChild child;
  ASSERT_GT(child.pid(), 0);
  auto waited = std::async(std::launch::async, [&] { WaitForProcessEnd(child.pid()); });
  // While the child is blocked, the wait must still be going after 50 ms.
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  child.Release();
  // get() returns only once the released child has ended.
  waited.get();
}

TEST(WaitForProcessEnd, PollingFallbackReturnsOnceTheProcessHasEnded) {
  BlockedChild child;
  ASSERT_GT(child.pid(), 0);
  const int pid = child.pid();
  auto waited = std::async(
      std::launch::async, [pid] { WaitForProcessEndByPolling(pid, std::chrono::milliseconds(1)); });
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  child.Release();
  waited.get();
}

TEST(WaitForProcessEnd, ReturnsAtOnceForIdsOfNoSingleLiveProcess) {
  const TempDir dir;
  const pid_t ended = test::StartChild({"true"}, dir.path(), dir / "out");
  ASSERT_EQ(test::WaitForChild(ended), 0);
  // 0 and -1 would name the process group and every process to kill().
  for (int id : {static_cast<int>(ended), 0, -1}) {
    // Each form of the wait returns at once for these ids.
    WaitForProcessEnd(id);
    WaitForProcessEndByPolling(id, std::chrono::milliseconds(1));
  }
}

TEST(OwnExecutablePath, NamesThisProgram) {
  EXPECT_EQ(OwnExecutablePath().filename(), "platform_tests");
}

}  // namespace
}  // namespace vrh
