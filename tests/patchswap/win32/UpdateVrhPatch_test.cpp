#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

  // The new launcher is the old one's file: where letter case is ignored, "VRH.exe" and the
  // installed "vrh.exe" are one name, whichever spelling the file system keeps.
  void ExpectSwappedAndRestarted() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"updatevrhpatch.exe", "vrh.exe"}));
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

// Runs the swapper with these arguments, expects a message box with this text, closes it and
// returns the exit status.
int RunAnsweringTheBox(const std::wstring& line, const std::filesystem::path& dir,
                       const std::wstring& text) {
  Child patch(line, dir);
  EXPECT_TRUE(patch.started());
  // The box's window exists a moment before its text does.
  HWND box = nullptr;
  std::wstring shown;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::kGuardMs);
  while (!(box = FindWindowW(L"#32770", L"UpdateVrhPatch")) || (shown = DialogText(box)) != text) {
    if (std::chrono::steady_clock::now() >= deadline) {
      if (!box) {
        ADD_FAILURE() << "no message box";
        return -1;
      }
      EXPECT_EQ(shown, text);
      break;
    }
    std::this_thread::yield();
  }
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return patch.Wait();
}

TEST_F(UpdateVrhPatchTest, ABadProcessIdIsShownInAMessageBoxAndTouchesNothing) {
  EXPECT_EQ(RunAnsweringTheBox(SwapperLine(L"12ab vrh"), dir.path(),
                               L"'12ab' is not a valid integer value"),
            0);
  ExpectUntouched();
}

// Without the download the old launcher stays as it was, the player is told, and the old
// launcher is started again.
TEST_F(UpdateVrhPatchTest, AMissingDownloadLeavesTheOldLauncherAndSaysSo) {
  std::filesystem::remove(dir / "vrh.exe");
  std::filesystem::rename(dir / "vrh", dir / "vrh.exe");
  EXPECT_EQ(RunAnsweringTheBox(SwapperLine(L"0 vrh"), dir.path(),
                               L"The launcher was not updated: vrh is missing."),
            1);
  EXPECT_EQ(test::ReadFile(dir / "vrh.exe"), newContent);
  EXPECT_FALSE(std::filesystem::exists(dir / "vrh"));
  const std::optional<std::wstring> started = restarted.ReadAll();
  ASSERT_TRUE(started) << "the old launcher was not started again";
  EXPECT_TRUE(std::filesystem::equivalent(*started, dir.path()));
}

}  // namespace
}  // namespace vrh
