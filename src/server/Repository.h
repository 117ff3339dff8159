#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/UniqueFd.h"

namespace vrh::server {

// The folder the reference server publishes. Packages are files named after the package and
// the version in decimal, "vrh12.ecd" or "vrhc3.ecd"; the launcher is "VRH.exe".
//
// A name from a client becomes a path only when it is one plain file name (no separator, no
// NUL, not hidden), so only regular files directly inside the folder are ever found; the
// listings (the newest version, signatures by any letter case) list the folder and compare
// names. Hidden files (".name", such as the temporary files of `vrhtool publish`) and links that
// lead out of the folder are never found, announced or served. Secret key files
// (core/Signature.h) are never announced, and never served: the server checks the very file it
// opened to send (Connection::ReadyToSend), which also catches one put in place after the
// look-up. Package names are lower-case
// letters; versions are written without leading zeros ("vrh012.ecd" is no package), the only
// spelling the web folder's address of a package can have.
class Repository {
 public:
  static constexpr std::string_view kLauncherFile = "VRH.exe";
  static constexpr std::string_view kPackageExtension = ".ecd";
  // "vrh8.ecd.withdrawn" beside "vrh8.ecd" withdraws that release (`vrhtool withdraw`): it is no
  // longer announced as the newest, yet still served, so that installations below it reach the
  // next release through it, as do those that installed it.
  static constexpr std::string_view kWithdrawnSuffix = ".withdrawn";

  // A package's name and version as a file name gives them: "vrh12.ecd" is version 12 of "vrh".
  struct PackageFile {
    std::string name;
    int32_t version = 0;
  };

  // The package a file name publishes, if it names one.
  static std::optional<PackageFile> ParsePackageFile(std::string_view fileName);

  explicit Repository(std::filesystem::path dir) : m_dir(std::move(dir)) {}

  const std::filesystem::path& dir() const { return m_dir; }

  // The highest version of the package that is not withdrawn; 0 when there is none or name is
  // no package name.
  int32_t LatestVersion(std::string_view name) const;
  // Whether that version of the package is withdrawn.
  bool IsWithdrawn(std::string_view name, int32_t version) const;

  // The file of that version of the package, if there is one.
  std::optional<std::filesystem::path> FindPackage(std::string_view name, int32_t version) const;

  // The regular file directly in the folder with exactly this name, if there is one.
  std::optional<std::filesystem::path> FindFile(std::string_view fileName) const;
  // The file FindFile finds, opened to read without waiting (a pipe has no writer to wait for);
  // one system call where the name is no link. Which kind of file it is, is the caller's to
  // check: a directory or a pipe of that name opens too.
  UniqueFd OpenFile(std::string_view fileName) const;

  // The signature file (NAME.sig) of a package or of the launcher, named by its file name
  // without regard to letter case ("vrh12.ecd", "vrh.exe"), if there is one.
  std::optional<std::filesystem::path> FindSignature(std::string_view fileName) const;

 private:
  std::filesystem::path m_dir;
};

}  // namespace vrh::server
