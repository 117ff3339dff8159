#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reads the string value "\StringFileInfo\040904E4\FileVersion" from the version resource of a
// Windows executable (PE32 or PE32+). All values are little-endian.
//
// File:
//   0x00   "MZ"                               DOS header
//   0x3C   u32 offset of the PE signature
//   sig    "PE\0\0", then the COFF header (20 bytes):
//            +2  u16 number of sections, +16 u16 size of the optional header
//   opt    optional header: u16 magic 0x10B (PE32) or 0x20B (PE32+); its data directories
//          (8 bytes each: u32 RVA, u32 size) start at +96 (PE32) or +112 (PE32+), their number
//          is the u32 at +92 or +108; directory 2 is the resource tree
//   opt + size of the optional header: section table, 40 bytes per section:
//            +12 u32 virtual address, +16 u32 size of raw data, +20 u32 file offset of raw data
//   An RVA lies in the section whose [virtual address, + raw size) holds it.
//
// Resource tree (offsets relative to its root, the RVA of directory 2):
//   directory  16 bytes: +12 u16 named entries, +14 u16 id entries; the entries follow,
//              8 bytes each: u32 name or id (high bit: a name), u32 offset (high bit: a
//              subdirectory, otherwise a data entry)
//   data entry u32 RVA of the data, u32 size
//   Level 1 is the type (16: version), level 2 the resource name, level 3 the language; the
//   first name and the first language are taken.
//
// Version data, a tree of blocks, each aligned to 4 bytes from the start of the data:
//   +0 u16 length of the block with its children, +2 u16 value length (in UTF-16 units for a
//   text value, in bytes otherwise), +4 u16 type (1: text), +6 the key, UTF-16 with a zero
//   terminator; the value follows aligned to 4, the children follow the value aligned to 4.
//   Root "VS_VERSION_INFO" > "StringFileInfo" > "040904E4" > "FileVersion" (keys compared
//   without regard to case, as the system's look-up does).
namespace vrh {

// True when the bytes start with the DOS header's "MZ".
bool LooksLikePe(std::span<const uint8_t> file);

// The FileVersion text, or nothing when the file has no such value or its layout is broken.
std::optional<std::string> ReadPeFileVersion(std::span<const uint8_t> file);

}  // namespace vrh
