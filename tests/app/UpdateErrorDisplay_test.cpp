/*
 * Tests the updater error dialog. UpdateErrorLines is checked as a pure mapping from status, flag
 * and failure count to the dialog's lines. DisplayUpdateError is run on a ProgramDirFixture whose
 * fake view records calls and plays back scripted dialog results and check-box clicks. The display
 * reads the flag and the counter from the stored settings and records the status under
 * ERROR/LAST_ERROR_STATUS. OK then opens the patch address and closes the main window, while
 * Cancel goes on toward launching the game.
 */
#include "app/UpdateErrorDisplay.h"

#include <gtest/gtest.h>

#include "app/GameLaunch.h"
#include "app/LauncherFixture.h"
#include "app/StepRecords.h"
#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using Lines = std::vector<std::string>;

// Sentences shared by several statuses; each row below composes them in order.
const char* const kFirewall =
    "You or your network administrator may have made recent modificatons to your firewall or "
    "router configurations that prevents communication with the Automatic Update Server.";
const char* const kManual =
    "If this continues to happen it may be necessry to download the game patches manually.";
const char* const kMissingArt =
    "It has been determined that you are missing some art and//or sound files.";
const char* const kOldClient =
    "It has been determined that you do not have the latest client code available.";
// The count 3 is written into this text, to match the 3 passed to UpdateErrorLines in the test
// below.
const char* const kFilesCount = "You machine has failed to download these files 3 times";
const char* const kAbleBefore = "At one time your machine was able to download these files.";
// The launcher lines do not depend on the flag, as the two esCouldNotDownloadNewExe rows check.
const Lines kLauncherLines = {
    "It has been determined that a critical update is needed to continue running varnholt "
    "properly.",
    "Your VRH.exe file is out of date.  Please download the patch manually since your machine was "
    "unable to receive the update.",
    "You have failed to download the new VRH.exe 3 times."};

// Every row runs with a count of 3, which is why the texts say "3 times".
TEST(UpdateErrorLinesTest, EveryStatusAndFlag) {
  struct Case {
    ErrorStatus status;
    bool flag;
    Lines lines;
  };
  // The ping status with the flag unset has two lines of its own, in place of the shared kManual
  // sentence. esNoError yields no lines at all.
  const Case cases[] = {
      {ErrorStatus::esCouldNotPingAutoUpdateServer,
       true,
       {"At one time you were able to ping the Automatic Update Server.",
        "You have now failed to ping the Automatic Update Server 3 times.",
        "The Automatic Update Server may not be running or you or your network administrator may "
        "have made recent modificatons to your firewall or router configurations that prevents "
        "communication with the Automatic Update Server.",
        kManual}},
      {ErrorStatus::esCouldNotPingAutoUpdateServer,
       false,
       {"You have now failed to ping the Automatic Update Server 3 times.",
        "The Automatic Update Server may not be running.  If this continues to happen it may be "
        "necessary to download the patches manually."}},
      {ErrorStatus::esCouldNotContactAutoUpdater,
       true,
       {"At one time your machine was able to determine if you have the current version "
        "necessary to play Varnholt.",
        "Your machine has now failed to determine if it has the correct version 3 times.",
        kFirewall, kManual}},
      {ErrorStatus::esCouldNotContactAutoUpdater,
       false,
       {"Your machine has now failed to determine if it has the correct version 3 times.",
        kManual}},
      {ErrorStatus::esCouldNotDownloadNewExe, true, kLauncherLines},
      {ErrorStatus::esCouldNotDownloadNewExe, false, kLauncherLines},
      {ErrorStatus::esCouldNotDownloadNewFiles,
       true,
       {kMissingArt, kFilesCount, kAbleBefore, kFirewall, kManual}},
      {ErrorStatus::esCouldNotDownloadNewFiles, false, {kMissingArt, kFilesCount, kManual}},
      {ErrorStatus::esCouldNotDownloadNewClientCode,
       true,
       {kOldClient, kFilesCount, kAbleBefore, kFirewall, kManual}},
      {ErrorStatus::esCouldNotDownloadNewClientCode, false, {kOldClient, kFilesCount, kManual}},
      {ErrorStatus::esNoError, true, {}},
  };
  for (const Case& c : cases) {
    // The failure message names the status and the flag, since the rows themselves carry no label.
    EXPECT_EQ(UpdateErrorLines(c.status, c.flag, 3), c.lines)
        << ErrorStatusName(c.status) << (c.flag ? " flag set" : " flag not set");
  }
}

// Each test either uses the shared program fixture through Display or builds a fixture per row and
// calls DisplayUpdateError directly.
class DisplayUpdateErrorTest : public testing::Test {
 protected:
  // Cancel goes on to LaunchGame; with no Java on PATH it stops at the Java question.
  void Display() {
    // noJava keeps the empty directory as PATH only while Display's body runs.
    const test::ScopedPath noJava(empty.path().string());
    DisplayUpdateError(program.Start());
  }

  test::TempDir empty;
  test::ProgramDirFixture program;
};

// The flag counts as set for "true" and "TRUE" but not for "yes" or when absent. The counter is
// taken as a number when it is one, negative included (−2 is shown as −2), and as 0 when absent.
// The row "x" expects 1 to be shown.
TEST_F(DisplayUpdateErrorTest, ReadsTheStatusFlagAndCounterAsStored) {
  struct Case {
    const char* flag;
    const char* count;  // nullptr: absent
    bool flagSet;
    int shownCount;
  };
  const Case cases[] = {
      {"true", "4", true, 4},
      {"TRUE", nullptr, true, 0},
      {"yes", "x", false, 1},
      {nullptr, "-2", false, -2},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each row, so one row's settings cannot leak into the next.
    test::ProgramDirFixture target;
    if (c.flag) target.SetSetting("AUI", "CAN_PING", c.flag);
    if (c.count) target.SetSetting("AUI", "NUM_FAILED_PINGS", c.count);
    target.state.ErrorStatus = ErrorStatus::esCouldNotPingAutoUpdateServer;
    // OK is scripted so that the run ends at the dialog rather than going on to the game.
    target.view.errorDialogResults = {UpdaterErrorResult::kOk};
    DisplayUpdateError(target.Start());
    EXPECT_EQ(
        target.view.errorDialogLines,
        UpdateErrorLines(ErrorStatus::esCouldNotPingAutoUpdateServer, c.flagSet, c.shownCount))
        << (c.flag ? c.flag : "absent") << " / " << (c.count ? c.count : "absent");
    // The status is recorded whatever the flag and the counter were.
    EXPECT_EQ(target.Setting("ERROR", "LAST_ERROR_STATUS"), "esCouldNotPingAutoUpdateServer");
  }
}

// OK plays the click sound, opens the patch address and closes the main window; no launch follows.
TEST_F(DisplayUpdateErrorTest, OkOpensThePatchAddressAndClosesWithoutLaunching) {
  program.state.ErrorStatus = ErrorStatus::esCouldNotDownloadNewFiles;
  program.view.errorDialogResults = {UpdaterErrorResult::kOk};
  Display();
  EXPECT_EQ(program.view.calls,
            (std::vector<std::string>{"ShowUpdaterErrorDialog -> OK", "PlayClickSound",
                                      "OpenDocument(http://127.0.0.1:1/updates/patch.exe)",
                                      "CloseMainWindow"}));
  EXPECT_EQ(program.Setting("ERROR", "LAST_ERROR_STATUS"), "esCouldNotDownloadNewFiles");
}

// With no scripted result, the fake dialog answers Cancel. The third recorded call is the Java
// question, answered No, which is where Display's empty PATH makes the launch stop.
TEST_F(DisplayUpdateErrorTest, CancelGoesOnToLaunchTheGame) {
  program.state.ErrorStatus = ErrorStatus::esCouldNotDownloadNewClientCode;
  Display();
  EXPECT_EQ(program.view.calls.front(), "ShowUpdaterErrorDialog -> Cancel");
  EXPECT_EQ(program.view.calls.at(2), "AskYesNo(" + std::string(kJavaQuestion) + ") -> No");
  EXPECT_EQ(program.Setting("ERROR", "LAST_ERROR_STATUS"), "esCouldNotDownloadNewClientCode");
}

// No click leaves the key absent. Each click writes the switch, so the last click decides: true
// then false stores FALSE.
TEST_F(DisplayUpdateErrorTest, EveryCheckBoxClickWritesTheSwitch) {
  struct Case {
    std::vector<bool> clicks;
    const char* stored;
  };
  // "<absent>" is how Setting reports a missing key, as in the Keys convention of the other tests.
  const Case cases[] = {{{}, "<absent>"}, {{true}, "TRUE"}, {{true, false}, "FALSE"}};
  for (const Case& c : cases) {
    test::ProgramDirFixture target;
    target.state.ErrorStatus = ErrorStatus::esCouldNotContactAutoUpdater;
    target.view.errorDialogClicks = c.clicks;
    target.view.errorDialogResults = {UpdaterErrorResult::kOk};
    DisplayUpdateError(target.Start());
    EXPECT_EQ(target.Setting("OPTIONS", "DISABLE_ERROR_DISPLAY"), c.stored);
  }
}

}  // namespace
}  // namespace vrh
