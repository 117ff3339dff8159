#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

extern char** environ;

namespace vrh::test {

// Writes an executable shell script.
inline void WriteScript(const std::filesystem::path& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

// A process that still runs: neither gone nor a zombie left for its parent to collect.
inline bool ProcessRunning(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t name = line.rfind(')');
  return name != std::string::npos && line.size() > name + 2 && line[name + 2] != 'Z';
}

// Whether a killed process has gone; it may take a moment, and a bound keeps one that stays
// from hanging the test.
inline bool ProcessEnds(int pid) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ProcessRunning(pid) && std::chrono::steady_clock::now() < bound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !ProcessRunning(pid);
}

// Sets PATH for the lifetime of the object and restores it afterwards.
class ScopedPath : public ScopedEnv {
 public:
  explicit ScopedPath(const std::string& path) : ScopedEnv("PATH", path) {}
};

// A named pipe that a detached program writes to, so a test learns when it has run without
// sleeping. ReadAll gives what was written once the writer has closed it, or nothing when no
// writer came within the time-out (a failure, not a delay the test relies on).
class Fifo {
 public:
  explicit Fifo(std::filesystem::path path) : m_path(std::move(path)) {
    mkfifo(m_path.c_str(), 0600);
    Reopen();
  }
  ~Fifo() { close(m_fd); }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const std::filesystem::path& path() const { return m_path; }

  std::optional<std::string> ReadAll(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::string text;
    for (;;) {
      // Before any writer has opened the pipe, poll reports nothing (no hang-up).
      pollfd watch{m_fd, POLLIN, 0};
      if (poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
      char buffer[512];
      const ssize_t got = read(m_fd, buffer, sizeof buffer);
      if (got == 0) {
        Reopen();
        return text;
      }
      if (got > 0) text.append(buffer, static_cast<size_t>(got));
    }
  }

 private:
  // A fresh reader waits for the next writer instead of seeing the last one's hang-up.
  void Reopen() {
    if (m_fd >= 0) close(m_fd);
    m_fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
  }

  std::filesystem::path m_path;
  int m_fd = -1;
};

struct ChildResult {
  int exitStatus = -1;
  std::string output;  // standard output and error output together
};

// Starts argv[0] (searched on PATH) in workingDir with this process's environment, its output
// going to outputFile. The child's pid, or -1.
inline pid_t StartChild(std::vector<std::string> argv, const std::filesystem::path& workingDir,
                        const std::filesystem::path& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> pointers;
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0 ? pid : -1;
}

inline int WaitForChild(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program to its end.
inline ChildResult RunChild(std::vector<std::string> argv,
                            const std::filesystem::path& workingDir) {
  const TempDir scratch;
  const pid_t pid = StartChild(std::move(argv), workingDir, scratch / "output");
  if (pid < 0) return {};
  const int status = WaitForChild(pid);
  return {status, ReadFile(scratch / "output")};
}

// A child (cat on a pipe) that runs until Release closes its input: a live process id that the
// test ends when it chooses.
class BlockedChild {
 public:
  BlockedChild() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char cat[] = "cat";
    char* argv[] = {cat, nullptr};
    if (posix_spawnp(&m_pid, "cat", &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    m_input = fds[1];
  }
  ~BlockedChild() { Release(); }
  BlockedChild(const BlockedChild&) = delete;
  BlockedChild& operator=(const BlockedChild&) = delete;

  pid_t pid() const { return m_pid; }

  // Ends the child and reaps it.
  void Release() {
    if (m_input >= 0) close(m_input);
    m_input = -1;
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_input = -1;
};

}  // namespace vrh::test
