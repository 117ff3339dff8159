#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventPump.h"
#include "app/JavaVersion.h"
#include "app/MainWindow.h"
#include "app/MessageBoxes.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"
#include "platform/MessageSink.h"

namespace vrh {

class Launcher;

// What the main window says before it closes after a troubleshooting step.
inline constexpr std::string_view kShutDownMessage =
    "Varnholt will now shut down.  Reopen Varnholt to see if this fixed your problem.  You may "
    "need to hit the 'Play Game' button after reopening Varnholt to complete the step.";

// How a step leaves the window.
enum class StepEnd {
  kStaysOpen,
  kOk,      // closes with OK: the launcher then shuts down (btnProblemsClick)
  kCancel,  // closes without shutting the launcher down
  kRepair,  // closes, and the main window repairs the data files (btnProblemsClick)
};

// The Problems button: showProblemsWindow shows the troubleshooting window modally and answers
// how it closed. After a step that needs a restart (kOk) the player is told that the launcher
// shuts down, and the main window closes; after "Repair Damaged Files" the data files are
// repaired with the progress in the main window's download panel (RepairDataFiles), and the
// player is told the outcome; any other result changes nothing.
void btnProblemsClick(Launcher& launcher, const std::function<StepEnd()>& showProblemsWindow);

// Deletes file if it exists and says how that went, in the words the troubleshooting window
// shows: success, "currently in use" when it could not be removed, or "did not exist".
std::string DeleteStep(const std::filesystem::path& file);

// "Delete VRHC.ecd": the step for the client-code file, then the client-code version file is
// removed silently whatever the step's outcome, so the next update fetches the client again.
std::string DeleteClientCode(const ProgramPaths& paths);

// "Delete VRH.dat": the step for the data version file, so the next update fetches all data.
std::string DeleteDataVersion(const ProgramPaths& paths);

// The report's last line when the runtime did not answer in time and was stopped.
inline constexpr std::string_view kJavaVersionTimedOut =
    "Java did not answer in time and was stopped. Your Java may be damaged: get the latest "
    "version with the buttons below.";

// "Determine Now": the Java runtime's version report, its standard output then its error
// output, line by line; nothing is stored. The runtime runs on a thread of its own while pump
// lets the window live (WhileRunning). One still running after timeLimit is killed, and its
// report is what it wrote by then and kJavaVersionTimedOut. A runtime that cannot be run gives no
// lines, and the runner's message goes to sink.
std::vector<std::string> JavaVersionReport(MessageSink& sink, EventPump& pump,
                                           std::chrono::milliseconds timeLimit);

// The Java vendor's pages the troubleshooting window links to, on the deployment's JAVA_URL.
enum class JavaPage { kAutomaticDownload, kHome };
std::string JavaPageAddress(const Deployment& deployment, JavaPage page);

// The steps behind the window's buttons.
enum class TroubleStep {
  kDetermineJavaVersion,  // "Determine Now": the Java report, the window stays open
  kJavaEnglish,           // the Java vendor's automatic download page
  kJavaNonEnglish,        // the Java vendor's home page
  kDeleteClientCode,      // "Delete VRHC.ecd"
  kDeleteDataVersion,     // "Delete VRH.dat"
  kRepairData,            // "Repair Damaged Files": closes the window for the repair
  kPatchPage,             // the maker's download page
  kTroubleshootingPage,   // the maker's troubleshooting page
  kBugReportPage,         // the maker's bug-report page
};

// One button of a tab: its name, its caption and its step.
struct TroubleButton {
  const char* name;
  const char* caption;
  TroubleStep step;
};

// A part of a tab from the top: a step label (none on the introduction), a read-only memo, and
// a row of buttons below it.
struct TroubleSection {
  const char* labelName;  // nullptr: no label
  const char* label;
  const char* memoName;
  std::string memo;
  std::vector<TroubleButton> buttons;
};

struct TroubleTab {
  const char* name;
  const char* caption;
  std::vector<TroubleSection> sections;
};

// The window's tabs in page order; the introduction names the deployment's support address.
std::vector<TroubleTab> TroubleshootingTabs(const Deployment& deployment);

// The memo that shows the Java report.
inline constexpr const char* kJavaReportMemo = "memJavaVersion";

// What the troubleshooting window does for its steps. Its messages are shown over it.
class TroubleshootingView : public MessageSink {
 public:
  // Opens a web address with the desktop's handler.
  virtual void OpenDocument(const std::string& address) = 0;
  // The Java report in kJavaReportMemo, line by line.
  virtual void ShowJavaReport(const std::vector<std::string>& lines) = 0;
  // Enables or disables "Determine Now" (disabled while the runtime answers).
  virtual void SetDetermineEnabled(bool enabled) = 0;
};

// What a step needs beyond the view.
struct TroubleshootingContext {
  ProgramPaths paths;
  Deployment deployment;
  // Lets the windows live while "Determine Now" waits for the Java runtime.
  EventPump& pump;
  std::chrono::milliseconds javaVersionTimeLimit = kJavaVersionTimeLimit;
};

// Runs the step through view; the answer says whether and how the window then closes. The
// Java pages, the deletions and the patch page close it with OK, whatever a deletion's outcome;
// the troubleshooting and bug-report pages close it with Cancel; the repair closes it with
// kRepair, for the main window to carry out.
StepEnd PressStep(TroubleStep step, const TroubleshootingContext& context,
                  TroubleshootingView& view);

}  // namespace vrh
