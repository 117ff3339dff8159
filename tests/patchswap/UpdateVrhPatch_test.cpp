/*
 * Tests the patch swapper program. Each test copies the built swapper into a temporary program
 * directory next to an old launcher script "vrh.exe" and a downloaded file "vrh", runs it with a
 * process id and the download's name, then inspects the directory. The fixture's fifo shows which
 * launcher ran afterwards: the old launcher writes "old" into it, and the new content writes its
 * working directory. The cases are a live process to wait for, a process already gone, other
 * letter cases, missing or unusable downloads, wrong argument counts and a bad id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::BlockedChild;
using test::Fifo;
using test::TempDir;

// A program directory with the patch swapper in it, the old launcher and the downloaded one.
// The new launcher, when started, reports its working directory into a fifo.
class UpdateVrhPatchTest : public testing::Test {
 protected:
  void SetUp() override {
    // The swapper must sit in dir itself, because ExpectSwappedAndRestarted counts
    // "UpdateVrhPatch.exe" among the directory's entries.
    std::filesystem::copy_file(VRH_PATCHSWAP_EXE, swapper);
    // The stored file is "#!/bin/sh\n" followed by oldBody, which is exactly what ExpectUntouched
    // and the failure cases compare against.
    test::WriteScript(dir / "vrh.exe", oldBody);
    // Downloaded files carry no execute permission.
    test::WriteFile(dir / "vrh", newContent);
  }

  // The swapper's own path becomes the first word, and it runs in dir so that a relative name such
  // as "vrh" resolves there.
  test::ChildResult Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), swapper.string());
    return test::RunChild(arguments, dir.path());
  }

  void ExpectUntouched() {
    EXPECT_EQ(test::ReadFile(dir / "vrh.exe"), "#!/bin/sh\n" + oldBody);
    EXPECT_EQ(test::ReadFile(dir / "vrh"), newContent);
    // A capitalised launcher only appears when a swap happened, so its absence is part of "nothing
    // changed".
    EXPECT_FALSE(std::filesystem::exists(dir / "VRH.exe"));
  }

  // The new launcher has the old one's name, in the old one's spelling, and runs.
  void ExpectSwappedAndRestarted(const std::string& launcherName = "vrh.exe") {
    // After a swap exactly three entries remain: the swapper, the launcher and the fifo. The
    // download's own name is gone. The list is sorted so it compares equal to Names(), which also
    // sorts.
    std::vector<std::string> expected = {"UpdateVrhPatch.exe", launcherName, "restarted"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(test::ReadFile(dir / launcherName), newContent);
    // The canonical path is used so that a temporary directory reached through a symbolic link
    // still matches what pwd reports.
    EXPECT_EQ(restarted.ReadAll(), std::filesystem::canonical(dir.path()).string() + "\n");
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  // Child output files go here so that they never add entries to Names().
  TempDir scratch;  // outside the program directory
  std::filesystem::path swapper = dir / "UpdateVrhPatch.exe";
  // The fifo lives in dir, which is why "restarted" is one of the three names expected after a
  // swap.
  Fifo restarted{dir / "restarted"};
  std::string oldBody = "echo old > '" + restarted.path().string() + "'\n";
  // This is written with WriteFile and so has no execute permission, yet ExpectSwappedAndRestarted
  // still expects it to run under the launcher's name.
  std::string newContent = "#!/bin/sh\npwd > '" + restarted.path().string() + "'\n";
};

// True once process pid holds a descriptor that watches another process: it has begun to wait.
bool IsWatchingAProcess(pid_t pid) {
  // The error code turns a vanished or unreadable /proc entry into an empty loop and false,
  // instead of an exception.
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code ignored;
    // A pidfd descriptor links to "anon_inode:[pidfd]". Holding one is taken as the sign that the
    // swapper is now waiting.
    if (std::filesystem::read_symlink(entry.path(), ignored) == "anon_inode:[pidfd]") return true;
  }
  return false;
}

TEST_F(UpdateVrhPatchTest, TouchesNothingUntilTheLauncherHasEndedThenSwapsAndRestarts) {
  BlockedChild launcher;
  ASSERT_GT(launcher.pid(), 0);
  // Output goes to scratch so the program directory gains no file.
  const pid_t pid = test::StartChild({swapper.string(), std::to_string(launcher.pid()), "vrh"},
                                     dir.path(), scratch / "output");
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls, with a 20-second bound, until the swapper holds a pidfd. ExpectUntouched then checks a
  // swapper that is surely waiting, not one that simply has not started yet.
  while (!IsWatchingAProcess(pid)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the swapper never began to wait";
    std::this_thread::yield();
  }
  ExpectUntouched();
  // Only once the launcher ends may the swapper go on; its exit status 0 follows the swap.
  launcher.Release();
  EXPECT_EQ(test::WaitForChild(pid), 0);
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, SwapsAtOnceWhenThereIsNoProcessToWaitFor) {
  // "true" exits at once. Once WaitForChild has reaped it, its id names no live process.
  const pid_t ended = test::StartChild({"true"}, dir.path(), scratch / "output");
  ASSERT_EQ(test::WaitForChild(ended), 0);
  EXPECT_EQ(Run({std::to_string(ended), "vrh"}).exitStatus, 0);
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, FindsTheOldLauncherAndTheDownloadWithoutRegardToCase) {
  // An installation may spell its launcher otherwise; the download may be spelt otherwise too.
  std::filesystem::rename(dir / "vrh.exe", dir / "VRH.exe");
  std::filesystem::rename(dir / "vrh", dir / "Vrh");
  // With id 0 the swap goes ahead at once.
  EXPECT_EQ(Run({"0", "vrh"}).exitStatus, 0);
  // The installed spelling "VRH.exe" is kept for the new launcher, and the download "Vrh" is found
  // although it was asked for as "vrh".
  ExpectSwappedAndRestarted("VRH.exe");
}

TEST_F(UpdateVrhPatchTest, WithoutAnInstalledLauncherTheNewOneIsNamedInCapitals) {
  std::filesystem::remove(dir / "vrh.exe");
  EXPECT_EQ(Run({"0", "vrh"}).exitStatus, 0);
  // With no old launcher present, the new one is named "VRH.exe".
  ExpectSwappedAndRestarted("VRH.exe");
}

// A new file that cannot take the old launcher's place leaves it as it was; the player is told,
// and the old launcher is started again.
TEST_F(UpdateVrhPatchTest, AMissingOrUnreadableDownloadLeavesTheOldLauncher) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { std::filesystem::remove(dir / "vrh"); },
       "The launcher was not updated: vrh is missing.\n"},
      {"a directory",
       [&] {
         std::filesystem::remove(dir / "vrh");
         std::filesystem::create_directory(dir / "vrh");
       },
       "The launcher was not updated: vrh is not a file.\n"},
      {"empty", [&] { test::WriteFile(dir / "vrh", ""); },
       "The launcher was not updated: vrh cannot be read or is empty.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // prepare only alters the download. The end of the loop restores it, so every case starts from
    // SetUp's state.
    c.prepare();
    const std::vector<std::string> before = Names();
    const std::string download =
        std::filesystem::is_regular_file(dir / "vrh") ? test::ReadFile(dir / "vrh") : "";
    const test::ChildResult result = Run({"0", "vrh"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, c.message);
    // "old\n" in the fifo shows the old launcher was started again.
    EXPECT_EQ(restarted.ReadAll(), "old\n");
    EXPECT_EQ(test::ReadFile(dir / "vrh.exe"), "#!/bin/sh\n" + oldBody);
    EXPECT_EQ(Names(), before);
    if (std::filesystem::is_regular_file(dir / "vrh")) {
      EXPECT_EQ(test::ReadFile(dir / "vrh"), download);
    }
    // remove_all is needed because the "a directory" case leaves a directory under that name.
    std::filesystem::remove_all(dir / "vrh");
    test::WriteFile(dir / "vrh", newContent);
  }
}

TEST_F(UpdateVrhPatchTest, AnyOtherNumberOfArgumentsEndsAtOnce) {
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{}, {"0"}, {"0", "vrh", "x"}}) {
    const test::ChildResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, 0);
    // A wrong number of arguments prints nothing and changes nothing.
    EXPECT_EQ(result.output, "");
    ExpectUntouched();
  }
}

TEST_F(UpdateVrhPatchTest, ABadProcessIdIsReportedAndTouchesNothing) {
  const test::ChildResult result = Run({"12ab", "vrh"});
  EXPECT_EQ(result.exitStatus, 0);
  // The message quotes the argument exactly as it was given.
  EXPECT_EQ(result.output, "'12ab' is not a valid integer value\n");
  ExpectUntouched();
}

}  // namespace
}  // namespace vrh
