#pragma once

#include <string>

#include "support/TempDir.h"

namespace vrh::test {

// The headless launcher built for the tests (its version note reads kHeadlessVersion) with the
// note's text replaced by another version of the same length, "1.2.0.4" say: a launcher build
// of any version without building one each.
inline constexpr const char* kHeadlessVersion = "1.2.0.5";

inline std::string VersionedProgram(const std::string& version) {
  std::string program = ReadFile(VRH_HEADLESS_LAUNCHER);
  const std::string note = std::string("VRH", 4) + kHeadlessVersion;
  const size_t at = program.find(note);
  if (at == std::string::npos || version.size() != std::string(kHeadlessVersion).size()) return {};
  program.replace(at + 4, version.size(), version);
  return program;
}

}  // namespace vrh::test
