#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vrh {

// The files of a program directory. Every name is built from the short name ("vrh") and looked
// up without regard to letter case, so an existing "VRHC.dat" is found as the client-code
// version file; a file that does not exist yet gets the spelling given here.
class ProgramPaths {
 public:
  static constexpr std::string_view kDefaultShortName = "vrh";

  explicit ProgramPaths(std::filesystem::path programDir,
                        std::string shortName = std::string(kDefaultShortName));

  const std::filesystem::path& Dir() const { return m_dir; }
  const std::string& ShortName() const { return m_shortName; }

  std::filesystem::path SettingsFile() const { return Resolve(m_shortName + ".cfg"); }
  std::filesystem::path DataVersionFile() const { return Resolve(m_shortName + ".dat"); }
  std::filesystem::path ClientVersionFile() const { return Resolve(m_shortName + "c.dat"); }
  std::filesystem::path LauncherExe() const { return Resolve(m_shortName + ".exe"); }
  std::filesystem::path ClientCodeFile() const { return Resolve(m_shortName + "c.ecd"); }
  std::filesystem::path LogDir() const { return Resolve("Log"); }
  std::filesystem::path ErrorLog() const;
  std::filesystem::path ClickSound() const;

  // Any other name directly inside the program directory.
  std::filesystem::path Resolve(std::string_view name) const;

 private:
  std::filesystem::path m_dir;
  std::string m_shortName;
};

}  // namespace vrh
