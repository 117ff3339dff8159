#pragma once

#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

namespace vrh {

// Owns a posix_spawn file-actions object.
class SpawnFileActions {
 public:
  SpawnFileActions() {
    if (posix_spawn_file_actions_init(&m_actions) != 0) throw std::bad_alloc();
  }
  ~SpawnFileActions() { posix_spawn_file_actions_destroy(&m_actions); }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;

  posix_spawn_file_actions_t* get() { return &m_actions; }

 private:
  posix_spawn_file_actions_t m_actions;
};

// Owns a posix_spawn attributes object.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    if (posix_spawnattr_init(&m_attributes) != 0) throw std::bad_alloc();
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  posix_spawnattr_t* get() { return &m_attributes; }

 private:
  posix_spawnattr_t m_attributes;
};

// The argument vector posix_spawn takes, pointing into words (which must outlive it).
inline std::vector<char*> ArgumentVector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

// A descriptor that becomes readable when the process has ended; -1 where the system has none
// (errno says why). Called through syscall(): the glibc 2.36 header declares pidfd_open without
// C linkage.
inline int OpenProcessFd(int processId) {
  return static_cast<int>(syscall(SYS_pidfd_open, processId, 0U));
}

}  // namespace vrh
