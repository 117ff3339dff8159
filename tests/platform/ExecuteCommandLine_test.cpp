#include "platform/ExecuteCommandLine.h"

#include <gtest/gtest.h>

#include "platform/RecordingSink.h"
#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::RecordingSink;
using test::ScopedPath;
using test::TempDir;
using test::WriteScript;

class ExecuteCommandLineTest : public testing::Test {
 protected:
  // Commands of the tests are scripts in bin, the only directory on PATH.
  TempDir bin;
  ScopedPath path{bin.path().string()};
  RecordingSink sink;
  std::vector<std::string> output{"left over"};
};

TEST_F(ExecuteCommandLineTest, StandardOutputComesBeforeErrorOutputWhateverTheOrder) {
  WriteScript(bin / "both", "echo B >&2\necho B2 >&2\necho A\nprintf 'A2'\n");
  EXPECT_TRUE(ExecuteCommandLine("both", output, sink));
  EXPECT_EQ(output, (std::vector<std::string>{"A", "A2B", "B2"}));
  EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ExecuteCommandLineTest, DrainsBothPipesSoALargeErrorOutputCannotBlockTheChild) {
  // 1 MB of error output before anything on standard output: draining one pipe after the other
  // would hang here.
  WriteScript(bin / "loud", "head -c 1048576 /dev/zero | tr '\\0' x >&2\necho done\n");
  ASSERT_TRUE(ExecuteCommandLine("loud", output, sink));
  ASSERT_EQ(output.size(), 2u);
  EXPECT_EQ(output[0], "done");
  EXPECT_EQ(output[1].size(), 1048576u);
}

TEST_F(ExecuteCommandLineTest, PassesArgumentsAndSplitsLinesAtEveryKindOfBreak) {
  WriteScript(bin / "args", "printf '%s|' \"$@\"\nprintf '\\n1\\r\\n2\\r3\\n\\n4\\n'\n");
  ASSERT_TRUE(ExecuteCommandLine(R"(args one "two words" "")", output, sink));
  EXPECT_EQ(output, (std::vector<std::string>{"one|two words||", "1", "2", "3", "", "4"}));
}

TEST_F(ExecuteCommandLineTest, ChildHasNoEnvironmentAndNoInputAndTheCallersDirectory) {
  // The shell's own environment block, as the system handed it over; the shell finds its tools
  // on a default search path of its own.
  WriteScript(bin / "inspect", "wc -c < /proc/$$/environ ; pwd ; cat ; echo end\n");
  setenv("VRH_MARK", "1", 1);
  const TempDir work;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  const bool ran = ExecuteCommandLine("inspect", output, sink);
  std::filesystem::current_path(before);
  unsetenv("VRH_MARK");
  ASSERT_TRUE(ran);
  ASSERT_EQ(output.size(), 3u);
  EXPECT_EQ(output[0], "0");
  EXPECT_EQ(std::filesystem::path(output[1]), std::filesystem::canonical(work.path()));
  EXPECT_EQ(output[2], "end");
}

TEST_F(ExecuteCommandLineTest, ProgramThatCannotStartIsReportedWithAnEmptyList) {
  test::WriteFile(bin / "notexecutable", "echo hi\n");
  for (const char* command : {"no-such-program -x", "notexecutable", "", "   "}) {
    output = {"left over"};
    sink.messages.clear();
    EXPECT_FALSE(ExecuteCommandLine(command, output, sink)) << command;
    EXPECT_TRUE(output.empty()) << command;
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(kExecuteError)}) << command;
  }
}

TEST_F(ExecuteCommandLineTest, SilentChildGivesTrueAndNoLines) {
  WriteScript(bin / "quiet", "exit 3\n");
  EXPECT_TRUE(ExecuteCommandLine("quiet", output, sink));
  EXPECT_TRUE(output.empty());
}

// The caller's thread does its own work while the command runs, and a command stopped at the
// limit has not answered: false, with what it wrote by then and nothing for the player.
TEST_F(ExecuteCommandLineTest, ACommandStoppedAtItsTimeLimitAnswersFalseWithItsOutputSoFar) {
  WriteScript(bin / "hangs", "echo started\nexec /bin/sleep 100000\n");
  int calls = 0;
  EXPECT_FALSE(ExecuteCommandLine("hangs", output, sink,
                                  {std::chrono::milliseconds(300), [&calls] { ++calls; }}));
  EXPECT_EQ(output, std::vector<std::string>{"started"});
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace vrh
