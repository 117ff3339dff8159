/*
 * Builds the names of a program directory's files from the short name and finds each through
 * ResolveNoCase, so an existing file is found whatever its letter case.
 */
#include "core/ProgramPaths.h"

#include "core/FileNames.h"

namespace vrh {

std::string ClientCodePackage(std::string_view shortName) {
  std::string name(shortName);
  // "vrh" gives "vrhc".
  name += 'c';
  return name;
}

bool IsClientCodePackage(std::string_view name, std::string_view shortName) {
  // A substring search: "vrhc3.ecd" contains "vrhc" and matches, while "VRHC3.ecd" does not.
  return name.find(ClientCodePackage(shortName)) != std::string_view::npos;
}

ProgramPaths::ProgramPaths(std::filesystem::path programDir, std::string shortName)
    : m_dir(std::move(programDir)), m_shortName(std::move(shortName)) {}

std::filesystem::path ProgramPaths::Resolve(std::string_view name) const {
  return ResolveNoCase(m_dir, name);
}

std::filesystem::path ProgramPaths::ErrorLog() const {
  // Looked up inside the Log directory, whose own spelling is resolved first.
  return ResolveNoCase(LogDir(), "betaErrorLog.out");
}

std::filesystem::path ProgramPaths::ClickSound() const {
  return ResolveNoCase(Resolve("sounds"), "stoneclick.wav");
}

}  // namespace vrh
