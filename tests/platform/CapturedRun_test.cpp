#include "platform/CapturedRun.h"

#include <gtest/gtest.h>

#include <fstream>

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
    std::filesystem::current_path(bin.path());

    const CapturedOutput captured = RunCaptured("command", std::chrono::milliseconds(300));

    std::filesystem::current_path(before);
    EXPECT_EQ(captured.timedOut, c.timedOut);
    EXPECT_EQ(captured.Text(), c.output);
    std::ifstream pids(bin / "pids");
    int pid = 0;
    int count = 0;
    while (pids >> pid) {
      ++count;
      EXPECT_TRUE(test::ProcessEnds(pid)) << pid;
    }
    EXPECT_GT(count, 0);
  }
}

}  // namespace
}  // namespace vrh
