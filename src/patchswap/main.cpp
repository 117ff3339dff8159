// UpdateVrhPatch PROCESS_ID NAME finishes a self-update of the launcher NAME.exe: it waits until
// process PROCESS_ID (the old launcher) has ended, puts the downloaded file NAME in the place of
// NAME.exe in the current directory and starts NAME.exe from this program's own directory. Any
// other number of arguments ends it at once with status 0. Status 0 after a swap; 1 when the
// swap could not be made (the new file missing or unreadable, the rename refused), which leaves
// the old launcher as it was and says why; the old launcher is started all the same.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/FileNames.h"
#include "platform/ConsoleMessages.h"
#include "platform/Process.h"
#include "platform/StrToInt.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

constexpr int kExpectedArguments = 2;
constexpr int kSwapFailed = 1;

// Why the downloaded launcher cannot take the old one's place; nothing when it can.
std::optional<std::string> Unusable(const fs::path& newExe) {
  std::error_code error;
  const fs::file_status status = fs::status(newExe, error);
  if (!fs::exists(status)) return newExe.filename().string() + " is missing";
  if (!fs::is_regular_file(status)) return newExe.filename().string() + " is not a file";
  std::ifstream in(newExe, std::ios::binary);
  if (!in || in.peek() == std::ifstream::traits_type::eof()) {
    return newExe.filename().string() + " cannot be read or is empty";
  }
  return std::nullopt;
}

// The name the new launcher takes: the installed launcher's own, so that whatever starts it
// (a desktop entry, a shortcut) still finds it. Where letter case is ignored, upper-case NAME +
// ".exe" is that same file and is the spelling given; with no installed launcher, that too.
fs::path TargetOf(const fs::path& dir, const std::string& name, const fs::path& oldExe) {
  const fs::path upper = dir / (ToUpperAscii(name) + ".exe");
  std::error_code error;
  if (!fs::exists(oldExe, error) || fs::equivalent(oldExe, upper, error)) return upper;
  return oldExe;
}

// Renames NAME (found without regard to case) over the installed launcher NAME.exe in one
// step, so a launcher is in place at every moment; the old one is never deleted first. A
// download carries no execute permission, so the new file takes the old executable's
// permissions (or, with none installed, may be run by whoever may read it) before it takes its
// place. Throws, leaving the old launcher as it was, when the
// new file is missing or unreadable or the rename fails.
void SwapFiles(const fs::path& dir, const std::string& name) {
  const fs::path newExe = ResolveNoCase(dir, name);
  const fs::path oldExe = ResolveNoCase(dir, name + ".exe");
  if (const std::optional<std::string> why = Unusable(newExe)) {
    throw std::runtime_error("The launcher was not updated: " + *why + ".");
  }
  std::error_code ignored;
  const fs::file_status oldStatus = fs::status(oldExe, ignored);
  if (fs::is_regular_file(oldStatus)) {
    fs::permissions(newExe, oldStatus.permissions(), ignored);
  } else {
    fs::permissions(newExe, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ignored);
  }
  std::error_code error;
  fs::rename(newExe, TargetOf(dir, name, oldExe), error);
  if (error) {
    throw std::runtime_error("The launcher was not updated: " + newExe.filename().string() +
                             " could not replace " + oldExe.filename().string() + ": " +
                             error.message() + ".");
  }
}

int Run(int argc, char** argv, MessageSink& sink) {
  if (argc - 1 != kExpectedArguments) return EXIT_SUCCESS;
  fs::path ownDir;
  std::string name;
  int status = EXIT_SUCCESS;
  try {
    ownDir = OwnExecutablePath().parent_path();
    const int processId = StrToInt(argv[1]);
    name = argv[2];
    WaitForProcessEnd(processId);
    status = kSwapFailed;
    SwapFiles(fs::current_path(), name);
    status = EXIT_SUCCESS;
  } catch (const std::exception& error) {
    sink.ShowMessage(error.what());
  }
  StartDetached(ResolveNoCase(ownDir, name + ".exe"), "", ownDir);
  return status;
}

}  // namespace
}  // namespace vrh

int main(int argc, char** argv) {
  const std::unique_ptr<vrh::MessageSink> sink = vrh::MakeConsoleMessageSink();
  return vrh::Run(argc, argv, *sink);
}
