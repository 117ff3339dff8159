#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Our own Linux builds carry their version text ("1.2.3.4", the project version) where a
// Windows build has its version resource: in an ELF note that the build adds to each program by
// linking the object library vrh_version_note (generated from VersionNote.cpp.in).
//
// The note, in a section of type SHT_NOTE named ".note.vrh.version":
//   u32 name size (4), u32 text size (with its zero), u32 type (kVersionNoteType),
//   the name "VRH\0", the text with a zero terminator, zero bytes up to a multiple of 4.
//
// Only 64-bit little-endian files are read (what we build). Their layout:
//   0x00 "\x7F" "ELF", 0x04 u8 class (2: 64-bit), 0x05 u8 data (1: little-endian)
//   0x28 u64 section header table offset, 0x3A u16 section header size, 0x3C u16 their number
//   section header: +0x04 u32 type (7: note), +0x18 u64 file offset, +0x20 u64 size
namespace vrh {

inline constexpr uint32_t kVersionNoteType = 1;

// True when the bytes start with the ELF magic.
bool LooksLikeElf(std::span<const uint8_t> file);

// The version text of our note, or nothing when the file has none or its layout is broken.
std::optional<std::string> ReadElfVersionNote(std::span<const uint8_t> file);

}  // namespace vrh
