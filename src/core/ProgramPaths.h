#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vrh {

// The update server's packages are named after the short name: the data patches by the short
// name itself ("vrh"), the client code by the short name and "c" ("vrhc").
std::string ClientCodePackage(std::string_view shortName);
// Whether a package name, or the file name the update server sends a package under
// ("vrhc3.ecd"), is the client code's: the client code's package name appears in it, letter case
// significant.
bool IsClientCodePackage(std::string_view name, std::string_view shortName);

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
  std::filesystem::path ClientVersionFile() const {
    return Resolve(ClientCodePackage(m_shortName) + ".dat");
  }
  std::filesystem::path LauncherExe() const { return Resolve(m_shortName + ".exe"); }
  std::filesystem::path ClientCodeFile() const {
    return Resolve(ClientCodePackage(m_shortName) + ".ecd");
  }
  // The record of the files the data patches installed (InstalledFiles).
  std::filesystem::path InstalledFilesRecord() const { return Resolve(m_shortName + ".files"); }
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
