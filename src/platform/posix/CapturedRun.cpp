#include "platform/CapturedRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stop_token>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/posix/Spawn.h"
#include "platform/posix/UniqueFd.h"

namespace vrh {
namespace {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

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

// The child leads a process group of its own, so that it can be killed with what it starts.
pid_t Spawn(std::vector<std::string> words, Pipe& out, Pipe& err) {
  if (words.empty()) throw CommandError(std::string(kExecuteError));
  SpawnAttributes attributes;
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(attributes.get(), 0);
  SpawnFileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO);
  std::vector<char*> argv = ArgumentVector(words);
  char* emptyEnvironment[] = {nullptr};
  pid_t pid = -1;
  // glibc's posix_spawnp reports a failed exec (program not found, not executable) here.
  if (posix_spawnp(&pid, argv[0], actions.get(), attributes.get(), argv.data(), emptyEnvironment) !=
      0) {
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

// poll's time-out until the deadline: none without one, nothing once it has passed.
int PollTimeout(const Deadline& deadline) {
  if (!deadline) return -1;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Reads both pipes to their ends and, while child is open, waits for the child to end. False
// when the deadline passed first.
bool Drain(UniqueFd& out, UniqueFd& err, UniqueFd& child, CapturedOutput& captured,
           const Deadline& deadline) {
  while (out || err || child) {
    std::array<pollfd, 3> fds{
        {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}, {child.get(), POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), PollTimeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) return false;
    if (fds[0].revents != 0) ReadSome(out, captured.standardOutput);
    if (fds[1].revents != 0) ReadSome(err, captured.errorOutput);
    if (fds[2].revents != 0) child.reset();
  }
  return true;
}

// Waits until the child has ended but leaves it unreaped, so its id (and its group's) cannot be
// taken by another process meanwhile.
void WaitForEnd(pid_t pid) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
}

void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void KillGroup(pid_t leader) {
  kill(-leader, SIGKILL);
}

}  // namespace

CapturedOutput RunCaptured(std::string_view command,
                           std::optional<std::chrono::milliseconds> timeLimit,
                           std::stop_token stop) {
  if (stop.stop_requested()) return StoppedBeforeStart();
  Deadline deadline;
  if (timeLimit) deadline = std::chrono::steady_clock::now() + *timeLimit;
  Pipe out = MakePipe(kOutputPipeError);
  Pipe err = MakePipe(kErrorsPipeError);
  const pid_t pid = Spawn(SplitCommandLine(command), out, err);
  // Without our copies of the write ends, each read end sees its end when the child is done.
  out.write.reset();
  err.write.reset();
  // Without a deadline the wait for the child's end may block; with one, it is watched here
  // (where the system can), so a child that closed its outputs but runs on is stopped too.
  UniqueFd child(deadline ? OpenProcessFd(pid) : -1);
  CapturedOutput captured;
  {
    // Until the child is reaped, a stop kills its group; the pipes then reach their ends.
    const std::stop_callback killOnStop(stop, [pid] { KillGroup(pid); });
    if (!Drain(out.read, err.read, child, captured, deadline)) {
      captured.timedOut = true;
      KillGroup(pid);
    }
    WaitForEnd(pid);
  }
  Reap(pid);
  captured.stopped = !captured.timedOut && stop.stop_requested();
  return captured;
}

}  // namespace vrh
