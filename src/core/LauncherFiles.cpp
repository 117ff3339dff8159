/*
 * Sorts entry names in a program directory into those that belong to the launcher, in any letter
 * case. Prefix checks for work in progress and kept downloads apply at any depth.
 * OnlyTheLauncherWrites adds, for names directly in the directory, the fixed files built from the
 * default short name and WriteFileAtomically's temporary names beside its targets.
 * ArrivesByItsOwnPath separately names the files that come with the installation.
 */
#include "core/LauncherFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/ProgramPaths.h"
#include "core/StagedPatch.h"
#include "files/FileReplacement.h"

namespace vrh::launcher_files {
namespace {

// mkstemp's six random characters.
constexpr size_t kRandomLength = 6;

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
  // A name shorter than the prefix fails before any comparison.
  return name.size() >= prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix);
}

struct OwnFile {
  std::string_view suffix;  // after the short name
  std::string_view what;
};

// The files directly in the program directory that the launcher writes, by the part of their
// name after the short name.
constexpr std::array<OwnFile, 6> kOwnFiles = {{
    {".cfg", "the launcher's settings file"},
    {".dat", "the launcher's record of the installed data version"},
    {"c.dat", "the launcher's record of the installed client-code version"},
    {"c.ecd", "the installed client code, which only a client-code update replaces"},
    {".files", "the launcher's record of the files the data patches installed"},
    {"", "the new launcher that a self-update downloads"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOwnPathFiles = {{
    {"vrh.exe",
     "the launcher is published as VRH.exe and replaces itself; a data patch that carries it "
     "overwrites it in every installation"},
    {"UpdateVrhPatch.exe",
     "the patch swapper comes with the installation; a data patch that carries it replaces it "
     "in every installation"},
    {"deployment.ini",
     "the deployment file (servers, limits, PUBLIC_KEY) comes with the installation; a data "
     "patch that carries it replaces it in every installation"},
}};

// The names WriteFileAtomically replaces directly in the program directory.
std::span<const std::string> AtomicTargets() {
  // Built on the first call from the default short name: with "vrh" that is vrh.cfg, vrh.dat,
  // vrhc.dat and vrh.files. Being static keeps the returned span valid.
  static const std::array<std::string, 4> targets = [] {
    const std::string shortName(ProgramPaths::kDefaultShortName);
    return std::array<std::string, 4>{shortName + ".cfg", shortName + ".dat", shortName + "c.dat",
                                      shortName + ".files"};
  }();
  return targets;
}

}  // namespace

bool IsWorkInProgress(std::string_view name) {
  return StartsWithNoCase(name, PendingFile::kTemporaryPrefix) ||
         StartsWithNoCase(name, StagedPatch::kStagingPrefix);
}

bool IsKeptDownload(std::string_view name) {
  return StartsWithNoCase(name, kKeptDownloadPrefix);
}

bool IsAtomicWriteLeftover(std::string_view name, std::span<const std::string> targets) {
  constexpr std::string_view kSuffix = FileReplacement::kTemporarySuffix;
  const size_t length = name.size();
  // At least one stem byte must come before the suffix and the random part, so a bare suffix plus
  // six characters is refused.
  if (length <= kSuffix.size() + kRandomLength) return false;
  const std::string_view random = name.substr(length - kRandomLength);
  const std::string_view stem = name.substr(0, length - kRandomLength - kSuffix.size());
  // The cast to unsigned char keeps bytes above 0x7f valid arguments for isalnum.
  const bool randomPart = std::ranges::all_of(
      random, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
  // For "vrh.cfg.tmpAbC123" the last six bytes are the random part, the suffix must sit just
  // before them, and the remaining stem "vrh.cfg" must equal a target in any letter case.
  return randomPart && name.substr(stem.size(), kSuffix.size()) == kSuffix &&
         std::ranges::any_of(targets,
                             [stem](const std::string& target) { return EqualsNoCase(stem, target); });
}

std::optional<std::string_view> OnlyTheLauncherWrites(std::string_view name, size_t depth) {
  if (IsWorkInProgress(name)) return "a name the launcher uses for an update in progress";
  if (IsKeptDownload(name)) return "a name the launcher keeps a download under while it arrives";
  // The prefixes above mark the launcher's names anywhere; the names below are its own only
  // directly in the program directory, at depth 1.
  if (depth != 1) return std::nullopt;
  const std::string_view shortName = ProgramPaths::kDefaultShortName;
  if (StartsWithNoCase(name, shortName)) {
    // The suffix is whatever follows the short name: "VRH.cfg" gives ".cfg", and the bare name
    // "vrh" gives the empty suffix of the downloaded launcher.
    const std::string_view suffix = name.substr(shortName.size());
    for (const OwnFile& file : kOwnFiles) {
      if (EqualsNoCase(suffix, file.suffix)) return file.what;
    }
  }
  if (IsAtomicWriteLeftover(name, AtomicTargets())) {
    return "a name the launcher uses while it rewrites its settings or version files";
  }
  return std::nullopt;
}

std::optional<std::string_view> ArrivesByItsOwnPath(std::string_view name) {
  for (const auto& [file, why] : kOwnPathFiles) {
    // No depth is taken: every name is compared as if it lay directly in the program directory,
    // and only a whole-name match counts.
    if (EqualsNoCase(name, file)) return why;
  }
  return std::nullopt;
}

}  // namespace vrh::launcher_files
