#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Names inside packages are 8-bit text in the game's code page, Windows-1252; a path holds names
// in the system's own form. These two convert at that boundary. On POSIX a name's bytes are the
// path's bytes, unchanged; on Windows they are converted to and from UTF-16 through code page
// 1252.
namespace vrh {

// Appends name to the native text of a path, converted; no path is made, so resolving a name
// part by part parses nothing.
void AppendPackageName(std::filesystem::path::string_type& path, std::string_view name);

// The package name of a path; nothing when it holds a character the code page lacks.
std::optional<std::string> PackageNameFromPath(const std::filesystem::path& path);

}  // namespace vrh
