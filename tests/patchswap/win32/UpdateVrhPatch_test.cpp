#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/TempDir.h"
#include "support/win32/WindowsChild.h"

namespace vrh {
namespace {

using test::Child;
using test::NamedEvent;
using test::PipeListener;
using test::TempDir;

constexpr auto kOldContent = "old launcher";

// A program directory with the patch swapper in it, the old launcher and the downloaded one (the
// test program, which reports its working directory into a pipe when started without
// arguments).
class UpdateVrhPatchTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(VRH_PATCHSWAP_EXE, swapper);
    test::WriteFile(dir / "vrh.exe", kOldContent);
    std::filesystem::copy_file(VRH_TEST_PROGRAM, dir / "vrh");
    newContent = test::ReadFile(dir / "vrh");
  }

  std::wstring SwapperLine(const std::wstring& arguments) {
    return L"\"" + swapper.wstring() + L"\" " + arguments;
  }

  void ExpectUntouched() {
    EXPECT_EQ(test::ReadFile(dir / "vrh.exe"), kOldContent);
    EXPECT_EQ(test::ReadFile(dir / "vrh"), newContent);
  }

  // The directory listing keeps the spelling the swapper gave the new launcher.
  void ExpectSwappedAndRestarted() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"UpdateVrhPatch.exe", "VRH.exe"}));
    EXPECT_EQ(test::ReadFile(dir / "VRH.exe"), newContent);
    const std::optional<std::wstring> started = restarted.ReadAll();
    ASSERT_TRUE(started) << "the new launcher was not started";
    EXPECT_TRUE(std::filesystem::equivalent(*started, dir.path()));
  }

  TempDir dir;
  std::filesystem::path swapper = dir / "UpdateVrhPatch.exe";
  std::string newContent;
  PipeListener restarted;
  test::ScopedVariable pipeName{L"VRH_TEST_PIPE", restarted.name()};
};

TEST_F(UpdateVrhPatchTest, TouchesNothingUntilTheLauncherHasEndedThenSwapsAndRestarts) {
  NamedEvent release;
  Child launcher(test::TestProgramLine({L"wait", release.name()}), dir.path());
  ASSERT_TRUE(launcher.started());
  Child patch(SwapperLine(std::to_wstring(launcher.id()) + L" vrh"), dir.path());
  ASSERT_TRUE(patch.started());
  // Nothing shows from outside that the swapper has begun to wait; it must still be waiting a
  // moment later.
  EXPECT_TRUE(patch.RunningAfter(300));
  ExpectUntouched();
  release.Set();
  EXPECT_EQ(launcher.Wait(), 0);
  EXPECT_EQ(patch.Wait(), 0);
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, SwapsAtOnceWhenThereIsNoProcessToWaitFor) {
  Child ended(test::TestProgramLine({L"none"}), dir.path());
  const int id = ended.id();
  ASSERT_EQ(ended.Wait(), 1);
  EXPECT_EQ(test::RunChild(SwapperLine(std::to_wstring(id) + L" vrh"), dir.path()).exitStatus, 0);
  ExpectSwappedAndRestarted();
}

TEST_F(UpdateVrhPatchTest, AnyOtherNumberOfArgumentsEndsAtOnce) {
  for (const std::wstring arguments : {L"", L"0", L"0 vrh x"}) {
    EXPECT_EQ(test::RunChild(SwapperLine(arguments), dir.path()).exitStatus, 0);
    ExpectUntouched();
  }
}

// The static text controls of a dialog, joined.
std::wstring DialogText(HWND dialog) {
  std::wstring text;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM into) {
        wchar_t className[64] = {};
        wchar_t part[512] = {};
        GetClassNameW(child, className, 64);
        GetWindowTextW(child, part, 512);
        if (std::wstring(className) == L"Static") *reinterpret_cast<std::wstring*>(into) += part;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

TEST_F(UpdateVrhPatchTest, ABadProcessIdIsShownInAMessageBoxAndTouchesNothing) {
  Child patch(SwapperLine(L"12ab vrh"), dir.path());
  ASSERT_TRUE(patch.started());
  HWND box = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::kGuardMs);
  while (!(box = FindWindowW(L"#32770", L"UpdateVrhPatch"))) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no message box";
    std::this_thread::yield();
  }
  EXPECT_EQ(DialogText(box), L"'12ab' is not a valid integer value");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(patch.Wait(), 0);
  ExpectUntouched();
}

}  // namespace
}  // namespace vrh
