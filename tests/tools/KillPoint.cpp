// Preloaded into vrhtool by the interruption tests. Counts the calls that change the file system
// (rename, mkdir, rmdir, unlink, fsync) and, with VRH_KILL_AT=N, kills the process with SIGKILL
// just before call N. With VRH_KILL_COUNT_FILE set, writes the number of calls there at exit,
// so a test can spread its kill points over a whole run.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> g_calls{0};

long KillAt() {
  static const long at = [] {
    const char* text = std::getenv("VRH_KILL_AT");
    return text ? std::atol(text) : 0L;
  }();
  return at;
}

void Tick() {
  if (++g_calls == KillAt()) kill(getpid(), SIGKILL);
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct CountAtExit {
  ~CountAtExit() {
    if (const char* path = std::getenv("VRH_KILL_COUNT_FILE")) {
      if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%ld\n", g_calls.load());
        std::fclose(file);
      }
    }
  }
} g_countAtExit;

}  // namespace

extern "C" {

int rename(const char* from, const char* to) noexcept {
  Tick();
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

int mkdir(const char* path, mode_t mode) noexcept {
  Tick();
  static const auto real = Real<int (*)(const char*, mode_t)>("mkdir");
  return real(path, mode);
}

int rmdir(const char* path) noexcept {
  Tick();
  static const auto real = Real<int (*)(const char*)>("rmdir");
  return real(path);
}

int unlink(const char* path) noexcept {
  Tick();
  static const auto real = Real<int (*)(const char*)>("unlink");
  return real(path);
}

int fsync(int fd) {
  Tick();
  static const auto real = Real<int (*)(int)>("fsync");
  return real(fd);
}

}  // extern "C"
