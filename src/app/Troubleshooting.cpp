/*
 * Builds the troubleshooting window's content and carries out its steps. TroubleshootingTabs lists
 * the tabs, sections and buttons, and each button carries a TroubleStep. PressStep turns that step
 * into an action through the view, such as opening a page, deleting a version file or running the
 * Java report, and answers a StepEnd saying how the window closes. btnProblemsClick shows the
 * window through the callback it is given and acts on that answer in the main window: it shuts
 * down after kOk or runs the data repair after kRepair.
 */
#include "app/Troubleshooting.h"

#include <system_error>

#include "app/DataRepair.h"
#include "app/JavaVersion.h"
#include "app/Launcher.h"
#include "app/SkinHover.h"
#include "core/ProgramPaths.h"
#include "core/TextLines.h"
#include "platform/CommandWait.h"

namespace vrh {
namespace {

constexpr const char* kClientCodeMemo =
    "Now and then the launcher receives a client-code file that was damaged on its way. "
    "Deleting VRHC.ecd forces a fresh download of the whole client installation.\n\n"
    "Press the button below. Varnholt will then close. Reopen it and press the 'Play Game' "
    "button: the latest client files are downloaded again.";

constexpr const char* kDataMemo =
    "The launcher may have received artwork, sound or data files that were damaged on their "
    "way, or some may have been deleted since.\n\n"
    "'Repair Damaged Files' checks every file the updates installed and downloads again only "
    "the updates that hold the missing or damaged ones. You can watch it in the download panel; "
    "Varnholt stays open.\n\n"
    "If that does not help, 'Delete VRH.dat' forces a fresh download of all artwork, sound and "
    "data files, which may take a long time: Varnholt will then close. Reopen it and press the "
    "'Play Game' button: everything is downloaded again.";

constexpr const char* kPatchMemo =
    "The button below takes you to the download page of our web site. It holds the patches "
    "the automatic updater could have applied: download and install the newest one.\n\n"
    "If there is no patch there, or it does not help, the file you installed the game from "
    "may have been damaged. Download the game once more and install it again, or go on to "
    "the next step.";

constexpr const char* kTroubleShootingMemo =
    "Your problem may lie in the communication with the automatic updater or with the game "
    "server. A firewall or a router is the most common cause. If so, Varnholt should already "
    "have shown you a window naming the ports to open.\n\n"
    "The button below takes you to our troubleshooting page, which tells you how.";

constexpr const char* kBugReportMemo =
    "The last step is a bug report to the game's developers. Describe the problem in as much "
    "detail as you can: what you did, what you expected and what happened instead.\n\n"
    "Use the same button to tell us about bugs you find in the game itself.";

// The support address is spliced into the third paragraph; an empty address leaves "write to us at
// ." in the text.
std::string IntroText(const std::string& supportEmail) {
  return "Welcome, traveller. If Varnholt will not start, will not log you in or shows you a "
         "black screen, the steps on the tabs above mend most troubles.\n\n"
         "Work through the steps in order, starting with Step 1. Most steps close Varnholt when "
         "they are done: reopen it and press the 'Play Game' button to see whether the problem "
         "is gone. If it is not, go on to the next step.\n\n"
         "If none of the steps helps, submit a bug report (Step 6) or write to us at " +
         supportEmail +
         ". Tell us your user name and describe the problem in as much detail as you can.\n\n"
         "And if one of the steps did help, let us know which one: it helps us help other "
         "players sooner.";
}

// A tab holding one step: its label, its memo and its one button.
TroubleTab StepTab(const char* name, const char* caption, const char* labelName,
                   const char* label, const char* memoName, const char* memo,
                   TroubleButton button) {
  // Builds a tab with exactly one section, whose button row holds only the given button.
  return {name, caption, {{labelName, label, memoName, memo, {button}}}};
}

StepEnd OpenPage(TroubleshootingView& view, const std::string& address, StepEnd end) {
  // The page is opened first, and the end the caller chose is returned unchanged, so each page
  // step closes the window the way its case picked.
  view.OpenDocument(address);
  return end;
}

// The deletion's outcome is shown; the window closes with OK whatever it was.
StepEnd FinishDeleteStep(TroubleshootingView& view, const std::string& message) {
  view.ShowMessage(message);
  return StepEnd::kOk;
}

// The window handles its events while the runtime answers; one check runs at a time.
StepEnd DetermineJavaVersion(const TroubleshootingContext& context, TroubleshootingView& view) {
  // The button is disabled before the report starts, because the pump lets the window take clicks
  // while the runtime runs; without this, a second click could start a nested run. It is enabled
  // again once the report is shown.
  view.SetDetermineEnabled(false);
  view.ShowJavaReport(JavaVersionReport(view, context.pump, context.javaVersionTimeLimit));
  view.SetDetermineEnabled(true);
  return StepEnd::kStaysOpen;
}

}  // namespace

void btnProblemsClick(Launcher& launcher, const std::function<StepEnd()>& showProblemsWindow) {
  switch (showProblemsWindow()) {
    case StepEnd::kOk:
      // The message is shown before the main window closes, so the player reads it while the
      // window still stands.
      launcher.Messages().ShowMessage(std::string(kShutDownMessage));
      launcher.Window().CloseMainWindow();
      return;
    case StepEnd::kRepair:
      // The repair runs here, after the modal window has returned, and its outcome becomes the
      // message the player sees.
      launcher.Messages().ShowMessage(RepairMessage(RepairDataFiles(launcher)));
      return;
    case StepEnd::kStaysOpen:
    case StepEnd::kCancel:
      return;
  }
}

std::string DeleteStep(const std::filesystem::path& file) {
  const std::string path = file.string();
  std::error_code error;
  // The error_code overloads keep filesystem failures from throwing; each failure becomes one of
  // the messages instead.
  if (!std::filesystem::exists(file, error)) {
    return "Could not delete " + path + " : the file did not exist";
  }
  // remove gives false when nothing was removed and sets error when the call failed; both cases
  // are reported as the file being in use.
  if (!std::filesystem::remove(file, error) || error) {
    return "Could not delete " + path + " : the file is currently in use";
  }
  return "Successfully deleted " + path +
         ".  Restart Varnholt and press the 'Play Button' To see if that fixed your problem.";
}

std::string DeleteClientCode(const ProgramPaths& paths) {
  // The message reports only VRHC.ecd. VRHC.dat is removed afterwards with its error discarded, so
  // a missing or locked VRHC.dat changes nothing the player sees.
  std::string message = DeleteStep(paths.Resolve("VRHC.ecd"));
  std::error_code ignored;
  std::filesystem::remove(paths.Resolve("VRHC.dat"), ignored);
  return message;
}

std::string DeleteDataVersion(const ProgramPaths& paths) {
  return DeleteStep(paths.Resolve("VRH.dat"));
}

std::vector<std::string> JavaVersionReport(MessageSink& sink, EventPump& pump,
                                           std::chrono::milliseconds timeLimit) {
  CapturedOutput captured;
  try {
    captured = RunCapturedWaiting(kJavaVersionCommand, WhileRunning(pump, timeLimit));
  } catch (const CommandError& error) {
    // The runner's message goes to sink and no lines are returned, so a runtime that cannot start
    // shows up as a message, not as report text.
    sink.ShowMessage(error.what());
    return {};
  }
  std::vector<std::string> lines = SplitLines(captured.Text());
  // Lines written before the limit are kept, and the notice goes last so it reads as the end of
  // the report.
  if (captured.timedOut) lines.emplace_back(kJavaVersionTimedOut);
  return lines;
}

std::string JavaPageAddress(const Deployment& deployment, JavaPage page) {
  // The home page is the configured address unchanged; only the download page gets a path
  // appended.
  if (page == JavaPage::kHome) return deployment.javaUrl;
  std::string address = deployment.javaUrl;
  // A slash is added only when missing, so a base of "java" and one of "java/" both give
  // "java/en/download/windows_automatic.jsp"; an empty base gives
  // "/en/download/windows_automatic.jsp".
  if (address.empty() || address.back() != '/') address += '/';
  return address + "en/download/windows_automatic.jsp";
}

std::vector<TroubleTab> TroubleshootingTabs(const Deployment& deployment) {
  using S = TroubleStep;
  // The intro has one section with no label and no buttons. Step 1 has two sections, and the first
  // one's memo is named by kJavaReportMemo and left empty for the report. Step 3 has two buttons.
  // These tabs are therefore built directly rather than through StepTab.
  return {
      {"tsIntro", "Intro", {{nullptr, "", "Memo1", IntroText(deployment.supportEmail), {}}}},
      {"tsJavaVersion",
       "Step 1 (Java)",
       {{"Label2",
         "Step 1.A  Determine your current Java Version",
         kJavaReportMemo,
         "",
         {{"btnDetermineJavaVersion", "Determine Now", S::kDetermineJavaVersion}}},
        {"Label3",
         "Step 1.B  Download Latest Version if the above is not 1.4.2 or greater",
         "Memo3",
         "",
         {{"btnEnglishAutomatic", "Get Java English (Automatic)", S::kJavaEnglish},
          {"btnNonEnglish", "Get Non-English Java", S::kJavaNonEnglish}}}}},
      StepTab("tsVRHC", "Step 2 (VRHC.ecd)", "Label1", "Step 2: Delete VRHC.ecd", "Memo2",
              kClientCodeMemo, {"btnDeleteVRHC_ECD", "Delete VRHC.ecd", S::kDeleteClientCode}),
      {"tsVRH",
       "Step 3 (VRH.dat)",
       {{"Label4",
         "Step 3: Delete VRH.dat",
         "Memo4",
         kDataMemo,
         {{"btnRepairData", "Repair Damaged Files", S::kRepairData},
          {"btnDeleteVRH_dat", "Delete VRH.dat", S::kDeleteDataVersion}}}}},
      StepTab("tsPatchRedownload", "Step 4 (Patch)", "Label5",
              "Step 4: Check for the latest patches and downloads", "Memo5", kPatchMemo,
              {"btnPatchDownload", "Look for Patch or Redownload", S::kPatchPage}),
      StepTab("tsFAQ", "Step 5 (Trouble Shooting)", "Label6",
              "Step 5: Trouble Shooting Communication Problems", "Memo6", kTroubleShootingMemo,
              {"btnTroubleShooting", "Trouble Shooting", S::kTroubleshootingPage}),
      StepTab("tsBugReport", "Step 6 (Bug Report)", "Label7", "Step 6: Submit a Bug Report",
              "Memo7", kBugReportMemo,
              {"btnSubmitBugReport", "Submit Bug Report", S::kBugReportPage}),
  };
}

StepEnd PressStep(TroubleStep step, const TroubleshootingContext& context,
                  TroubleshootingView& view) {
  const Deployment& deployment = context.deployment;
  switch (step) {
    case TroubleStep::kDetermineJavaVersion:
      return DetermineJavaVersion(context, view);
    case TroubleStep::kJavaEnglish:
      return OpenPage(view, JavaPageAddress(deployment, JavaPage::kAutomaticDownload),
                      StepEnd::kOk);
    case TroubleStep::kJavaNonEnglish:
      return OpenPage(view, JavaPageAddress(deployment, JavaPage::kHome), StepEnd::kOk);
    case TroubleStep::kDeleteClientCode:
      return FinishDeleteStep(view, DeleteClientCode(context.paths));
    case TroubleStep::kDeleteDataVersion:
      return FinishDeleteStep(view, DeleteDataVersion(context.paths));
    case TroubleStep::kRepairData:
      // The repair is not run here: kRepair hands it to btnProblemsClick once the window has
      // closed.
      return StepEnd::kRepair;
    case TroubleStep::kPatchPage:
      return OpenPage(view, PageAddress(deployment, SkinPage::kDownload), StepEnd::kOk);
    case TroubleStep::kTroubleshootingPage:
      // The troubleshooting and bug-report pages end with kCancel, which btnProblemsClick ignores,
      // so the launcher keeps running; the other pages end with kOk and shut it down.
      return OpenPage(view, PageAddress(deployment, SkinPage::kTroubleshooting),
                      StepEnd::kCancel);
    case TroubleStep::kBugReportPage:
      return OpenPage(view, PageAddress(deployment, SkinPage::kBugs), StepEnd::kCancel);
  }
  // Every case returns, so this line is reached only by a value outside the enum.
  return StepEnd::kStaysOpen;
}

}  // namespace vrh
