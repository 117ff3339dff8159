// UpdateVrhPatch PROCESS_ID NAME finishes a self-update of the launcher NAME.exe: it waits until
// process PROCESS_ID (the old launcher) has ended, replaces NAME.exe in the current directory
// with the downloaded file NAME and starts NAME.exe from this program's own directory. Any
// other number of arguments ends it at once. Its exit status is always 0.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FileNames.h"
#include "platform/ConsoleMessages.h"
#include "platform/Process.h"
#include "platform/StrToInt.h"

namespace vrh {
namespace {

constexpr int kExpectedArguments = 2;

// Deletes NAME.exe and renames NAME to upper-case NAME + ".exe", each name looked up without
// regard to case; failures are ignored, as the restart is tried regardless. A download carries
// no execute permission, so the new file takes the old executable's permissions.
void SwapFiles(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ignored;
  const std::filesystem::path oldExe = ResolveNoCase(dir, name + ".exe");
  const std::filesystem::file_status oldStatus = std::filesystem::status(oldExe, ignored);
  std::filesystem::remove(oldExe, ignored);
  const std::filesystem::path newExe = dir / (ToUpperAscii(name) + ".exe");
  std::filesystem::rename(ResolveNoCase(dir, name), newExe, ignored);
  if (std::filesystem::is_regular_file(oldStatus)) {
    std::filesystem::permissions(newExe, oldStatus.permissions(), ignored);
  }
}

int Run(int argc, char** argv, MessageSink& sink) {
  if (argc - 1 != kExpectedArguments) return EXIT_SUCCESS;
  std::filesystem::path ownDir;
  std::string name;
  try {
    ownDir = OwnExecutablePath().parent_path();
    const int processId = StrToInt(argv[1]);
    name = argv[2];
    WaitForProcessEnd(processId);
    SwapFiles(std::filesystem::current_path(), name);
  } catch (const std::exception& error) {
    sink.ShowMessage(error.what());
  }
  StartDetached(ResolveNoCase(ownDir, name + ".exe"), "", ownDir);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace vrh

int main(int argc, char** argv) {
  const std::unique_ptr<vrh::MessageSink> sink = vrh::MakeConsoleMessageSink();
  return vrh::Run(argc, argv, *sink);
}
