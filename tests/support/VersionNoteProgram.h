#pragma once

#include <cstdint>
#include <string>

namespace vrh::test {

// The smallest file whose version GetFileInformation reads as version: a 64-bit little-endian
// ELF header, our version note, and a section table of one note section (ElfVersionNote.h).
inline std::string VersionNoteProgram(const std::string& version) {
  const auto put = [](std::string& out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
  };
  constexpr size_t kHeader = 64;
  std::string note(12, '\0');
  put(note, 0, 4, 4);
  put(note, 4, version.size() + 1, 4);
  put(note, 8, 1, 4);
  note += std::string("VRH\0", 4) + version + '\0';
  note.resize((note.size() + 3) / 4 * 4, '\0');
  std::string file(kHeader, '\0');
  file.replace(0, 4, "\x7F" "ELF");
  file[4] = 2;  // 64-bit
  file[5] = 1;  // little-endian
  const size_t table = kHeader + note.size();
  put(file, 0x28, table, 8);
  put(file, 0x3A, 64, 2);
  put(file, 0x3C, 1, 2);
  file += note;
  std::string section(64, '\0');
  put(section, 0x04, 7, 4);
  put(section, 0x18, kHeader, 8);
  put(section, 0x20, note.size(), 8);
  return file + section;
}

}  // namespace vrh::test
