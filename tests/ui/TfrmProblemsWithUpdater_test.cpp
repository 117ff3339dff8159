/*
 * Tests the automatic-updater error dialog that DisplayUpdateError shows for the launcher's
 * ErrorStatus. The fixture attaches the launcher to the main window and replaces its game start
 * with a counter, so a test can see whether the launcher went on to the game. Each test queues
 * answer functions on boxes.dialogAnswers, one for each dialog shown, in queue order. An answer
 * reads or clicks controls and returns the modal result. Afterwards the test checks the settings
 * written, the addresses opened, the dialogs shown and the return value.
 */
#include "ui/qt/TfrmProblemsWithUpdater.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/ErrorReport.h"
#include "app/Launcher.h"
#include "app/UpdateErrorDisplay.h"
#include "core/LauncherState.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

class ProblemsWithUpdaterTest : public test::WindowFixture {
 protected:
  ProblemsWithUpdaterTest() {
    // The window is attached before any test code drives the launcher through it.
    window.Attach(launcher);
    // Returning true reports a successful start; gamesStarted tells whether the error path went on
    // to play.
    launcher.gameStarter = [this](Launcher&) {
      ++gamesStarted;
      return true;
    };
  }

  std::string Option() {
    // The "none" default lets an absent key be told apart from the "TRUE"/"FALSE" values the
    // checkbox writes.
    return launcher.GetSettings().ReadText("OPTIONS", "DISABLE_ERROR_DISPLAY", "none");
  }

  // Declared before launcher because members are built in declaration order and launcher is built
  // from state.
  LauncherState state{dir.path(), Deployment{}};
  Launcher launcher{state, window};
  int gamesStarted = 0;
};

TEST_F(ProblemsWithUpdaterTest, ShowsTheFailureAndWritesTheBoxOnEveryClick) {
  state.ErrorStatus = ErrorStatus::esCouldNotPingAutoUpdateServer;
  // These two keys feed the message: the expected text says the server was once pinged and names
  // the count 3.
  launcher.GetSettings().WriteText("AUI", "CAN_PING", "true");
  launcher.GetSettings().WriteText("AUI", "NUM_FAILED_PINGS", "3");
  std::string shown;
  std::vector<std::string> written;
  boxes.dialogAnswers.push_back([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Automatic Updater Error");
    shown = dialog.findChild<QPlainTextEdit*>("memDisplay")->toPlainText().toStdString();
    auto* box = dialog.findChild<QCheckBox*>("cbDisableAutomaticUpdateErrorDisplay");
    // The box starts unchecked, so three clicks give checked, unchecked, checked. The expected
    // "TRUE", "FALSE", "TRUE" shows each click writes the setting at once, not when the dialog
    // closes.
    for (int click = 0; click < 3; ++click) {
      box->click();
      written.push_back(Option());
    }
    // Closing with Rejected still lets DisplayUpdateError return true and start the game once.
    return int(QDialog::Rejected);
  });

  EXPECT_TRUE(DisplayUpdateError(launcher));

  EXPECT_EQ(shown,
            "At one time you were able to ping the Automatic Update Server.\n"
            "You have now failed to ping the Automatic Update Server 3 times.\n"
            "The Automatic Update Server may not be running or you or your network administrator "
            "may have made recent modificatons to your firewall or router configurations that "
            "prevents communication with the Automatic Update Server.\n"
            "If this continues to happen it may be necessry to download the game patches "
            "manually.");
  EXPECT_EQ(written, (std::vector<std::string>{"TRUE", "FALSE", "TRUE"}));
  EXPECT_EQ(launcher.GetSettings().ReadText("ERROR", "LAST_ERROR_STATUS", ""),
            "esCouldNotPingAutoUpdateServer");
  EXPECT_EQ(gamesStarted, 1);

  // The box keeps its state into the next showing, without a write until it is clicked.
  launcher.GetSettings().WriteText("OPTIONS", "DISABLE_ERROR_DISPLAY", "FALSE");
  // FALSE was written behind the dialog, yet the box still shows checked. The dialog therefore
  // keeps its own state and does not write when it opens or closes.
  boxes.dialogAnswers.push_back([](QDialog& dialog) {
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbDisableAutomaticUpdateErrorDisplay")->isChecked());
    return int(QDialog::Rejected);
  });
  DisplayUpdateError(launcher);
  EXPECT_EQ(Option(), "FALSE");
}

TEST_F(ProblemsWithUpdaterTest, DownloadingThePatchOpensItAndEndsTheLauncher) {
  state.ErrorStatus = ErrorStatus::esCouldNotDownloadNewExe;
  boxes.dialogAnswers.push_back([](QDialog& dialog) {
    dialog.findChild<QPushButton*>("btnOk")->click();
    // Passes on the result the OK click set, instead of forcing one.
    return dialog.result();
  });

  // Choosing the patch download makes DisplayUpdateError return false: the patch page is opened,
  // the game is not started and the main window is hidden.
  EXPECT_FALSE(DisplayUpdateError(launcher));

  EXPECT_EQ(opener.opened, std::vector<std::string>{PatchAddress(state.deployment)});
  EXPECT_EQ(gamesStarted, 0);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ProblemsWithUpdaterTest, SendOpensTheReportOnTheSettingsFileAndReturnsToTheDialog) {
  state.ErrorStatus = ErrorStatus::esCouldNotContactAutoUpdater;
  std::string report;
  boxes.dialogAnswers.push_back([&](QDialog& dialog) {
    // Button1 opens the send-error-report dialog from inside this one, and the second queued
    // answer reads it.
    dialog.findChild<QPushButton*>("Button1")->click();
    return int(QDialog::Rejected);
  });
  boxes.dialogAnswers.push_back([&](QDialog& dialog) {
    report = dialog.findChild<QPlainTextEdit*>("memErrorLog")->toPlainText().toStdString();
    return int(QDialog::Rejected);
  });

  DisplayUpdateError(launcher);

  EXPECT_EQ(boxes.dialogs,
            (std::vector<std::string>{"TfrmProblemsWithUpdater", "TfrmSendErrorReport"}));
  // The report is the settings file, and it already holds the failing status, so the status is
  // written before the report is built.
  EXPECT_EQ(report, SettingsFileText(ProgramPaths(dir.path())));
  EXPECT_NE(report.find("LAST_ERROR_STATUS=esCouldNotContactAutoUpdater"), std::string::npos);
}

}  // namespace
}  // namespace vrh::ui
