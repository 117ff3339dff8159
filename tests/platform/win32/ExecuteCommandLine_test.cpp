#include "platform/ExecuteCommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/RecordingSink.h"
#include "support/TempDir.h"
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

// A command stopped while it runs is killed (its job with it) and answers false, without a
// message: the wait returns although the program would wait for its event for ever.
TEST(ExecuteCommandLine, AStoppedCommandIsKilled) {
  const test::NamedEvent never;
  std::stop_source stop;
  int polls = 0;
  const CommandWait wait{std::nullopt,
                         [&] {
                           if (++polls == 3) stop.request_stop();
                         },
                         stop.get_token()};
  RecordingSink sink;
  std::vector<std::string> output;
  EXPECT_FALSE(ExecuteCommandLine(Quoted(VRH_TEST_PROGRAM) + " wait " + test::Ascii(never.name()),
                                  output, sink, wait));
  EXPECT_TRUE(output.empty());
  EXPECT_TRUE(sink.messages.empty());
}

// The Java probe's time limit: a runtime found through the program search that never answers
// is killed once the limit passes, with the program it started (both in the command's job), and
// what it wrote by then is kept.
TEST(ExecuteCommandLine, ACommandPastItsTimeLimitIsKilledWithWhatItStarted) {
  test::NamedEvent never(L"vrh-test-never-answers");
  const test::TempDir java;
  std::filesystem::copy_file(VRH_TEST_PROGRAM, java / "java.exe");
  std::wstring path(32767, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
  SetEnvironmentVariableW(L"PATH", (java.path().wstring() + L";" + path).c_str());
  RecordingSink sink;
  std::vector<std::string> output;
  const bool answered = ExecuteCommandLine(
      "java -version", output, sink, CommandWait{std::chrono::milliseconds(300), nullptr});
  SetEnvironmentVariableW(L"PATH", path.c_str());
  EXPECT_FALSE(answered);
  EXPECT_TRUE(sink.messages.empty());
  ASSERT_EQ(output.size(), 1u);
  const HANDLE started =
      OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(output.front())));
  if (started != nullptr) {
    EXPECT_EQ(WaitForSingleObject(started, test::kGuardMs), WAIT_OBJECT_0)
        << "the program the command started outlived it";
    CloseHandle(started);
  }
  never.Set();
}

}  // namespace
}  // namespace vrh
