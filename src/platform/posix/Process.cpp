/*
 * Starts programs detached from the caller, waits for other processes to end and finds programs on
 * PATH. StartDetached and OpenDocument both go through SpawnDetached, which runs the program in a
 * new session with the caller's environment and reaps it on a background thread. WaitForProcessEnd
 * watches a pidfd. When no pidfd can be opened or poll fails, it falls back to checking with
 * kill(pid, 0) every 100 ms.
 */
#include "platform/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/posix/Spawn.h"
#include "platform/posix/UniqueFd.h"

// The children get the caller's environment through environ.
extern char** environ;

namespace vrh {
namespace {

constexpr std::chrono::milliseconds kProcessPollInterval{100};

// Spawns words[0] (searched on PATH when searchPath) in a new session and reaps it on a
// detached thread, so a long-running caller collects no zombies.
bool SpawnDetached(std::vector<std::string> words, bool searchPath,
                   const std::filesystem::path* workingDir) {
  SpawnFileActions actions;
  // If the working-directory change cannot be queued, the start fails before anything runs.
  if (workingDir && posix_spawn_file_actions_addchdir_np(actions.get(), workingDir->c_str()) != 0) {
    return false;
  }
  SpawnAttributes attributes;
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);
  std::vector<char*> argv = ArgumentVector(words);
  pid_t pid = -1;
  const int result =
      searchPath
          ? posix_spawnp(&pid, argv[0], actions.get(), attributes.get(), argv.data(), environ)
          : posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(), environ);
  if (result != 0) return false;
  // The detached thread captures only pid and ends once waitpid has reaped the child.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool ProcessExists(int processId) {
  // EPERM: it exists but belongs to someone else.
  return kill(processId, 0) == 0 || errno == EPERM;
}

}  // namespace

bool StartDetached(const std::filesystem::path& program, std::string_view parameters,
                   const std::filesystem::path& workingDir) {
  std::vector<std::string> words = SplitCommandLine(parameters);
  // The program goes before the split parameters so that it becomes argv[0].
  words.insert(words.begin(), program.string());
  return SpawnDetached(std::move(words), false, &workingDir);
}

bool OpenDocument(std::string_view address) {
  // xdg-open is looked up on PATH and receives the address as its single argument.
  return SpawnDetached({"xdg-open", std::string(address)}, true, nullptr);
}

void WaitForProcessEnd(int processId) {
  if (processId <= 0) return;
  const UniqueFd pidfd(OpenProcessFd(processId));
  if (!pidfd) {
    // ESRCH means no such process exists any more, so there is nothing to wait for.
    if (errno == ESRCH) return;
    WaitForProcessEndByPolling(processId, kProcessPollInterval);
    return;
  }
  // The descriptor becomes readable when the process has ended.
  pollfd watch{pidfd.get(), POLLIN, 0};
  int result;
  while ((result = poll(&watch, 1, -1)) < 0 && errno == EINTR) {
  }
  // If poll fails for a reason other than EINTR, polling still waits the process out.
  if (result < 0) WaitForProcessEndByPolling(processId, kProcessPollInterval);
}

void WaitForProcessEndByPolling(int processId, std::chrono::milliseconds interval) {
  // kill treats 0 and negative ids as process groups, so polling them might never end; such ids
  // return at once.
  if (processId <= 0) return;
  while (ProcessExists(processId)) std::this_thread::sleep_for(interval);
}

const std::string_view kGameJavaProgram = "java";
const char kClassPathSeparator = ':';

std::optional<std::filesystem::path> FindProgramOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest = path;
  while (true) {
    // An empty entry, as in "/bin::/usr/bin" or after a trailing colon, stands for the current
    // directory.
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    const std::filesystem::path candidate =
        std::filesystem::path(dir.empty() ? "." : dir) / program;
    // The first executable candidate in PATH order wins; access checks execute permission for the
    // real user.
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

std::filesystem::path OwnExecutablePath() {
  // On Linux /proc/self/exe links to the running program; read_symlink throws filesystem_error
  // when the link cannot be read.
  return std::filesystem::read_symlink("/proc/self/exe");
}

int OwnProcessId() {
  return static_cast<int>(getpid());
}

}  // namespace vrh
