#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vrh {

// The text "\StringFileInfo\040904E4\FileVersion" of a program's version resource as the system
// reads it (on POSIX: the PE reader for Windows executables, our version note for our own ELF
// builds). Nothing when the file is missing, has no such value or its layout is broken.
std::optional<std::string> ReadFileVersionText(const std::filesystem::path& fileName);

// The same text read from a program's bytes with the readers of this layer (PeVersionResource,
// ElfVersionNote), on every system.
std::optional<std::string> FileVersionTextOf(std::span<const uint8_t> program);

}  // namespace vrh
