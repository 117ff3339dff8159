#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::BlockedChild;
using test::Fifo;
using test::TempDir;

constexpr auto kOldBody = "echo old launcher\n";

// A program directory with the patch swapper in it, the old launcher and the downloaded one.
// The new launcher, when started, reports its working directory into a fifo.
class UpdateVrhPatchTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(VRH_PATCHSWAP_EXE, swapper);
    test::WriteScript(dir / "vrh.exe", kOldBody);
    // Downloaded files carry no execute permission.
    test::WriteFile(dir / "vrh", newContent);
  }

  test::ChildResult Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), swapper.string());
    return test::RunChild(arguments, dir.path());
  }

  void ExpectUntouched() {
    EXPECT_EQ(test::ReadFile(dir / "vrh.exe"), std::string("#!/bin/sh\n") + kOldBody);
    EXPECT_EQ(test::ReadFile(dir / "vrh"), newContent);
    EXPECT_FALSE(std::filesystem::exists(dir / "VRH.exe"));
  }

  void ExpectSwappedAndRestarted() {
    EXPECT_FALSE(std::filesystem::exists(dir / "vrh.exe"));
    EXPECT_FALSE(std::filesystem::exists(dir / "vrh"));
    EXPECT_EQ(test::ReadFile(dir / "VRH.exe"), newContent);
    EXPECT_EQ(restarted.ReadAll(), std::filesystem::canonical(dir.path()).string() + "\n");
  }

  TempDir dir;
  std::filesystem::path swapper = dir / "UpdateVrhPatch.exe";
  Fifo restarted{dir / "restarted"};
  std::string newContent = "#!/bin/sh\npwd > '" + restarted.path().string() + "'\n";
};

// True once process pid holds a descriptor that watches another process: it has begun to wait.
bool IsWatchingAProcess(pid_t pid) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == "anon_inode:[pidfd]") return true;
  }
  return false;
}

TEST_F(UpdateVrhPatchTest, TouchesNothingUntilTheLauncherHasEndedThenSwapsAndRestarts) {
  BlockedChild launcher;
  ASSERT_GT(launcher.pid(), 0);
  const pid_t pid = test::StartChild({swapper.string(), std::to_string(launcher.pid()), "vrh"},
                                     dir.path(), dir / "output");
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!IsWatchingAProcess(pid)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the swapper never began to wait";
    std::this_thread::yield();
  }
  ExpectUntouched();
  launcher.Release();
  EXPECT_EQ(test::WaitForChild(pid), 0);
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, SwapsAtOnceWhenThereIsNoProcessToWaitFor) {
  const pid_t ended = test::StartChild({"true"}, dir.path(), dir / "output");
  ASSERT_EQ(test::WaitForChild(ended), 0);
  EXPECT_EQ(Run({std::to_string(ended), "vrh"}).exitStatus, 0);
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, FindsTheOldLauncherAndTheDownloadWithoutRegardToCase) {
  // After one self-update the launcher is VRH.exe; the next download may be spelt otherwise.
  std::filesystem::rename(dir / "vrh.exe", dir / "VRH.exe");
  std::filesystem::rename(dir / "vrh", dir / "Vrh");
  EXPECT_EQ(Run({"0", "vrh"}).exitStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "Vrh"));
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, AnyOtherNumberOfArgumentsEndsAtOnce) {
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{}, {"0"}, {"0", "vrh", "x"}}) {
    const test::ChildResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, "");
    ExpectUntouched();
  }
}

TEST_F(UpdateVrhPatchTest, ABadProcessIdIsReportedAndTouchesNothing) {
  const test::ChildResult result = Run({"12ab", "vrh"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "'12ab' is not a valid integer value\n");
  ExpectUntouched();
}

}  // namespace
}  // namespace vrh
