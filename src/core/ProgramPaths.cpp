#include "core/ProgramPaths.h"

#include "core/FileNames.h"

namespace vrh {

ProgramPaths::ProgramPaths(std::filesystem::path programDir, std::string shortName)
    : m_dir(std::move(programDir)), m_shortName(std::move(shortName)) {}

std::filesystem::path ProgramPaths::Resolve(std::string_view name) const {
  return ResolveNoCase(m_dir, name);
}

std::filesystem::path ProgramPaths::ErrorLog() const {
  return ResolveNoCase(LogDir(), "betaErrorLog.out");
}

std::filesystem::path ProgramPaths::ClickSound() const {
  return ResolveNoCase(Resolve("sounds"), "stoneclick.wav");
}

}  // namespace vrh
