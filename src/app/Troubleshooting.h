#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventPump.h"
#include "core/Deployment.h"
#include "platform/MessageSink.h"

namespace vrh {

class Launcher;
class ProgramPaths;

// What the main window says before it closes after a troubleshooting step.
inline constexpr std::string_view kShutDownMessage =
    "Varnholt will now shut down.  Reopen Varnholt to see if this fixed your problem.  You may "
    "need to hit the 'Play Game' button after reopening Varnholt to complete the step.";

// The Problems button: showProblemsWindow shows the troubleshooting window modally and answers
// whether it closed with OK (a step that needs a restart). Then the player is told that the
// launcher shuts down, and the main window closes; any other result changes nothing.
void btnProblemsClick(Launcher& launcher, const std::function<bool()>& showProblemsWindow);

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

}  // namespace vrh
