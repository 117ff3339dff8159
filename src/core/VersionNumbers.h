#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace vrh {

// The four numbers of a program's file version.
struct FileVersion {
  int32_t major = 0;
  int32_t minor = 0;
  int32_t release = 0;
  int32_t build = 0;

  // "major.minor.release.build".
  std::string ToString() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) +
           "." + std::to_string(build);
  }

  bool operator==(const FileVersion&) const = default;
};

// True when a is newer than b: the first part, in the order major, minor, release, build, in
// which they differ is greater in a (signed comparison).
inline bool IsNewerVersion(const FileVersion& a, const FileVersion& b) {
  return std::tie(a.major, a.minor, a.release, a.build) >
         std::tie(b.major, b.minor, b.release, b.build);
}

}  // namespace vrh
