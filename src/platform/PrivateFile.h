#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace vrh {

// Creates path holding exactly these bytes, readable and writable by its owner only (mode
// 0600), flushed to the disk. Never replaces or follows what is there: std::system_error naming
// the path (std::errc::file_exists when something is), and nothing is left behind on failure.
void WritePrivateFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace vrh
