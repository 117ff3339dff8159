#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The names in a program directory that belong to the launcher itself: what it records (its
// settings file, the version files, the installed client code, the record of installed files), what it writes on the way (the
// temporary files and staging directories of an update, the new launcher it downloaded), and the
// programs and files that come with the installation rather than with a data patch. Names are
// compared without regard to letter case, as the installations' file systems compare them.
namespace vrh::launcher_files {

// The bytes of a package kept while it arrives over HTTP lie directly in the program directory
// under this prefix and the package's published name (".vrh-resume-vrh12.ecd"), so that a cut
// transfer goes on where it stopped, also in the next run.
inline constexpr std::string_view kKeptDownloadPrefix = ".vrh-resume-";
bool IsKeptDownload(std::string_view name);

// A name of PendingFile's temporary files or StagedPatch's staging directories, which the
// launcher writes anywhere below the program directory and removes as leftovers.
bool IsWorkInProgress(std::string_view name);

// A temporary name of WriteFileAtomically beside one of targets: target, ".tmp" and six
// letters or digits ("vrh.cfg.tmpAbC123").
bool IsAtomicWriteLeftover(std::string_view name, std::span<const std::string> targets);

// What the entry name at the given depth below the program directory (1: directly in it) is to
// the launcher of short name "vrh", when only the launcher may write it ("the launcher's
// settings file"); nothing for any other name.
std::optional<std::string_view> OnlyTheLauncherWrites(std::string_view name, size_t depth);

// Why a data patch should not carry the entry name directly in the program directory, for the
// files that reach an installation by a path of their own (the launcher, the patch swapper, the
// deployment file); nothing for any other name.
std::optional<std::string_view> ArrivesByItsOwnPath(std::string_view name);

}  // namespace vrh::launcher_files
