#include "app/Troubleshooting.h"

#include <system_error>

#include "app/JavaVersion.h"
#include "app/Launcher.h"
#include "core/ProgramPaths.h"
#include "core/TextLines.h"
#include "platform/CommandWait.h"

namespace vrh {

void btnProblemsClick(Launcher& launcher, const std::function<bool()>& showProblemsWindow) {
  if (!showProblemsWindow()) return;
  launcher.Messages().ShowMessage(std::string(kShutDownMessage));
  launcher.Window().CloseMainWindow();
}

std::string DeleteStep(const std::filesystem::path& file) {
  const std::string path = file.string();
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    return "Could not delete " + path + " : the file did not exist";
  }
  if (!std::filesystem::remove(file, error) || error) {
    return "Could not delete " + path + " : the file is currently in use";
  }
  return "Successfully deleted " + path +
         ".  Restart Varnholt and press the 'Play Button' To see if that fixed your problem.";
}

std::string DeleteClientCode(const ProgramPaths& paths) {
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
    sink.ShowMessage(error.what());
    return {};
  }
  std::vector<std::string> lines = SplitLines(captured.Text());
  if (captured.timedOut) lines.emplace_back(kJavaVersionTimedOut);
  return lines;
}

std::string JavaPageAddress(const Deployment& deployment, JavaPage page) {
  if (page == JavaPage::kHome) return deployment.javaUrl;
  std::string address = deployment.javaUrl;
  if (address.empty() || address.back() != '/') address += '/';
  return address + "en/download/windows_automatic.jsp";
}

}  // namespace vrh
