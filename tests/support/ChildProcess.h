#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace vrh::test {

// A program started by a test with its standard output on a pipe the test reads line by line;
// standard error stays the test's. A child still running when this goes is killed and reaped.
class ChildProcess {
 public:
  // A bound on every wait for the child, so a child that hangs fails the test.
  static constexpr std::chrono::milliseconds kGuard{20000};

  explicit ChildProcess(std::vector<std::string> arguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    m_out = pipeFds[0];
    if (error != 0) {
      m_pid = -1;
      throw std::runtime_error("cannot start " + arguments[0]);
    }
  }
  ~ChildProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    close(m_out);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output without its newline; false at its end or after kGuard.
  bool readLine(std::string& line) {
    line.clear();
    for (;;) {
      const size_t newline = m_pending.find('\n');
      if (newline != std::string::npos) {
        line = m_pending.substr(0, newline);
        m_pending.erase(0, newline + 1);
        return true;
      }
      pollfd readable{m_out, POLLIN, 0};
      char buffer[4096];
      if (poll(&readable, 1, static_cast<int>(kGuard.count())) <= 0) return false;
      const ssize_t got = read(m_out, buffer, sizeof buffer);
      if (got <= 0) return false;
      m_pending.append(buffer, static_cast<size_t>(got));
    }
  }

  void signal(int number) { kill(m_pid, number); }

  // The exit status once the child has ended, -1 when it did not exit normally, -2 when it is
  // still running after kGuard.
  int wait() {
    // Through syscall: glibc 2.36's <sys/pidfd.h> lacks C linkage for C++.
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    pollfd ended{pidFd, POLLIN, 0};
    const bool done = pidFd >= 0 && poll(&ended, 1, static_cast<int>(kGuard.count())) > 0;
    if (pidFd >= 0) close(pidFd);
    if (!done) return -2;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_pending;
};

}  // namespace vrh::test
