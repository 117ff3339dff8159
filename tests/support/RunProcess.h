#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vrh::test {

struct ProcessResult {
  int status = -1;     // the exit status, or -1 when the process did not exit normally
  std::string output;  // standard output and error output, interleaved
};

// Runs a shell command line and collects what it prints.
inline ProcessResult RunShell(const std::string& command) {
  ProcessResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.output.append(buffer.data(), got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Quotes a word for the shell.
inline std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vrh::test
