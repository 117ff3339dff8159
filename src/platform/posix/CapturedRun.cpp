#include "platform/CapturedRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/posix/Spawn.h"
#include "platform/posix/UniqueFd.h"

namespace vrh {
namespace {

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Both ends close on exec: the child gets only the copies dup2 puts on its descriptors 1 and 2.
Pipe MakePipe(std::string_view failure) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw CommandError(std::string(failure));
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

pid_t Spawn(std::vector<std::string> words, Pipe& out, Pipe& err) {
  if (words.empty()) throw CommandError(std::string(kExecuteError));
  SpawnFileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO);
  std::vector<char*> argv = ArgumentVector(words);
  char* emptyEnvironment[] = {nullptr};
  pid_t pid = -1;
  // glibc's posix_spawnp reports a failed exec (program not found, not executable) here.
  if (posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), emptyEnvironment) != 0) {
    throw CommandError(std::string(kExecuteError));
  }
  return pid;
}

// Reads what is there; closes the pipe at its end or on a read error.
void ReadSome(UniqueFd& fd, std::string& into) {
  std::array<char, 4096> buffer;
  ssize_t got;
  do {
    got = read(fd.get(), buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got > 0) {
    into.append(buffer.data(), static_cast<size_t>(got));
  } else {
    fd.reset();
  }
}

void Drain(UniqueFd& out, UniqueFd& err, CapturedOutput& captured) {
  while (out || err) {
    std::array<pollfd, 2> fds{{{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) ReadSome(out, captured.standardOutput);
    if (fds[1].revents != 0) ReadSome(err, captured.errorOutput);
  }
}

void WaitForChild(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

CapturedOutput RunCaptured(std::string_view command) {
  Pipe out = MakePipe(kOutputPipeError);
  Pipe err = MakePipe(kErrorsPipeError);
  const pid_t pid = Spawn(SplitCommandLine(command), out, err);
  // Without our copies of the write ends, each read end sees its end when the child is done.
  out.write.reset();
  err.write.reset();
  CapturedOutput captured;
  Drain(out.read, err.read, captured);
  WaitForChild(pid);
  return captured;
}

}  // namespace vrh
