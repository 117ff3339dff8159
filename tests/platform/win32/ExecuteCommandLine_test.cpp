#include "platform/ExecuteCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingSink.h"
#include "support/win32/WindowsChild.h"

namespace vrh {
namespace {

using test::RecordingSink;

std::string Quoted(const char* path) {
  return "\"" + std::string(path) + "\"";
}

// The child gets none of the caller's variables. (Wine adds a few of its own to every process.)
TEST(ExecuteCommandLine, StandardOutputComesBeforeErrorOutputAndTheChildHasNoEnvironment) {
  const test::ScopedVariable mark(L"VRH_MARK", L"1");
  RecordingSink sink;
  std::vector<std::string> output{"left over"};
  ASSERT_TRUE(ExecuteCommandLine(Quoted(VRH_TEST_PROGRAM) + " print", output, sink));
  EXPECT_EQ(output, (std::vector<std::string>{"out", "VRH_MARK unset", "PATH unset", "err"}));
  EXPECT_TRUE(sink.messages.empty());
}

TEST(ExecuteCommandLine, AMissingProgramIsReportedWithAnEmptyList) {
  for (const std::string command : {"vrh-no-such-program -version", "", "  "}) {
    RecordingSink sink;
    std::vector<std::string> output{"left over"};
    EXPECT_FALSE(ExecuteCommandLine(command, output, sink)) << command;
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(sink.messages, (std::vector<std::string>{"Error executing command line"}));
  }
}

}  // namespace
}  // namespace vrh
