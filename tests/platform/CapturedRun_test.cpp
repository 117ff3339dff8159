/*
 * Tests RunCaptured and RunCapturedWaiting. Each case puts a shell script named "command" into a
 * temporary directory that is alone on PATH, and runs it under a time limit or a CommandWait. It
 * then checks the timedOut and stopped flags and the captured text. It also checks that every
 * process id the script wrote to "pids" has ended, background children included.
 */
#include "platform/CapturedRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <stop_token>

#include "platform/CommandWait.h"
#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::ScopedPath;
using test::TempDir;
using test::WriteScript;

// Each script writes the ids of its processes to the file "pids" before it waits.
TEST(CapturedRunTest, ACommandPastItsTimeLimitIsKilledWithWhatItStartedAndKeepsItsOutput) {
  struct Case {
    const char* name;
    const char* script;
    bool timedOut;
    const char* output;
  };
  const Case cases[] = {
      {"answers in time", "echo $$ > pids\necho out\necho err >&2\n", false, "out\nerr\n"},
      {"holds its outputs", "echo $$ > pids\necho out\nexec /bin/sleep 100000\n", true, "out\n"},
      {"closes its outputs and runs on",
       "echo $$ > pids\necho out\nexec >&- 2>&-\nexec /bin/sleep 100000\n", true, "out\n"},
      {"leaves a program holding its outputs",
       "/bin/sleep 100000 &\necho $$ $! > pids\necho err >&2\n", true, "err\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir bin;
    const ScopedPath path(bin.path().string());
    WriteScript(bin / "command", c.script);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory is bin so the script's relative "pids" file lands there; it is
    // restored right after the run.
    std::filesystem::current_path(bin.path());

    // The 300 ms limit is passed by every case that execs or starts a sleep.
    const CapturedOutput captured = RunCaptured("command", std::chrono::milliseconds(300));

    std::filesystem::current_path(before);
    EXPECT_EQ(captured.timedOut, c.timedOut);
    // Output written before the kill is kept, even when a background sleep still holds the outputs
    // open.
    EXPECT_EQ(captured.Text(), c.output);
    std::ifstream pids(bin / "pids");
    int pid = 0;
    int count = 0;
    while (pids >> pid) {
      ++count;
      // Each listed id, including a sleep started with &, must be gone once the run returns.
      EXPECT_TRUE(test::ProcessEnds(pid)) << pid;
    }
    // Without this, an empty pids file would pass the loop unchecked.
    EXPECT_GT(count, 0);
  }
}

// A wait that is stopped, through its token or by an exception leaving whileWaiting, kills the
// command with what it started long before its time limit; the exception then goes on to the
// caller. A stop asked for before the command starts runs nothing.
TEST(CapturedRunTest, AStoppedWaitKillsTheCommandWithWhatItStarted) {
  for (const bool byException : {false, true}) {
    SCOPED_TRACE(byException ? "exception" : "token");
    TempDir bin;
    const ScopedPath path(bin.path().string());
    WriteScript(bin / "command", "/bin/sleep 100000 &\necho $$ $! > \"${0%/*}/pids\"\nwait\n");
    int shell = 0;
    int sleeper = 0;
    std::stop_source stop;
    const CommandWait wait{std::chrono::hours(1),
                           [&] {
                             // Called while waiting. Until both ids are in the file, sleeper stays
                             // 0 and the call returns without acting.
                             std::ifstream(bin / "pids") >> shell >> sleeper;
                             if (sleeper == 0) return;
                             if (byException) throw std::runtime_error("closing");
                             stop.request_stop();
                           },
                           stop.get_token()};
    if (byException) {
      EXPECT_THROW(RunCapturedWaiting("command", wait), std::runtime_error);
    } else {
      const CapturedOutput captured = RunCapturedWaiting("command", wait);
      EXPECT_TRUE(captured.stopped);
      EXPECT_FALSE(captured.timedOut);
    }
    EXPECT_TRUE(test::ProcessEnds(shell));
    EXPECT_TRUE(test::ProcessEnds(sleeper));
  }
  TempDir bin;
  const ScopedPath path(bin.path().string());
  WriteScript(bin / "command", "touch \"${0%/*}/ran\"\n");
  std::stop_source stop;
  stop.request_stop();
  // The stop was requested before the call, so nothing starts; std::nullopt means no time limit.
  EXPECT_TRUE(RunCaptured("command", std::nullopt, stop.get_token()).stopped);
  EXPECT_FALSE(std::filesystem::exists(bin / "ran"));
}

}  // namespace
}  // namespace vrh
