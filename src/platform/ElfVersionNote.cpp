/*
 * Finds our version note in a 64-bit little-endian ELF image. FindVersionNote checks the class and
 * data bytes, finds the section header table and hands the bytes of each note section to
 * FindInNotes. FindInNotes steps from note to note by their padded sizes until one has our type
 * and name. LooksLikeElf checks only the magic, and ReadElfVersionNote does not check it itself;
 * ReadElfVersionNote turns any MalformedFileError raised while reading into nothing.
 */
#include "platform/ElfVersionNote.h"

#include <string_view>

#include "platform/ByteView.h"

namespace vrh {
namespace {

constexpr std::string_view kElfMagic =
    "\x7F"
    "ELF";
constexpr uint64_t kClassField = 4;
constexpr uint64_t kDataField = 5;
constexpr uint8_t kClass64 = 2;
constexpr uint8_t kLittleEndian = 1;
constexpr uint64_t kSectionTableOffsetField = 0x28;
constexpr uint64_t kSectionHeaderSizeField = 0x3A;
constexpr uint64_t kSectionCountField = 0x3C;
constexpr uint64_t kSectionTypeField = 0x04;
constexpr uint64_t kSectionOffsetField = 0x18;
constexpr uint64_t kSectionSizeField = 0x20;
constexpr uint64_t kMinimumSectionHeaderSize = 0x28;
constexpr uint32_t kNoteSectionType = 7;

constexpr uint64_t kNoteHeaderSize = 12;
constexpr uint64_t kNoteAlignment = 4;
constexpr std::string_view kNoteName{"VRH\0", 4};

// The bytes before the first zero.
std::string TextUpToZero(const ByteView& bytes) {
  std::string text;
  // Stops at the first zero or at the end of the bytes, so a text without a terminator comes back
  // whole.
  for (uint64_t i = 0; i < bytes.size() && bytes.U8(i) != 0; ++i) {
    text += static_cast<char>(bytes.U8(i));
  }
  return text;
}

// The text of our note among the notes of one section, nothing when it is not there.
std::optional<std::string> FindInNotes(const ByteView& notes) {
  // Runs only while a whole 12-byte header fits, so fewer bytes left at the end are ignored. For
  // example, name size 5 and text size 6 put the text at at+20 and the next note at at+28.
  for (uint64_t at = 0; at + kNoteHeaderSize <= notes.size();) {
    const uint32_t nameSize = notes.U32(at);
    const uint32_t textSize = notes.U32(at + 4);
    const uint32_t type = notes.U32(at + 8);
    const uint64_t name = at + kNoteHeaderSize;
    const uint64_t text = name + AlignUp(nameSize, kNoteAlignment);
    const ByteView textBytes = notes.Sub(text, textSize);
    // The type, a name size of exactly 4 and the name bytes must all match; a note of the same
    // type under another name is skipped.
    if (type == kVersionNoteType && nameSize == kNoteName.size() && notes.HasAt(name, kNoteName)) {
      return TextUpToZero(textBytes);
    }
    at = text + AlignUp(textSize, kNoteAlignment);
  }
  return std::nullopt;
}

std::optional<std::string> FindVersionNote(const ByteView& file) {
  // Other classes or byte orders give nothing rather than an error.
  if (file.U8(kClassField) != kClass64 || file.U8(kDataField) != kLittleEndian) {
    return std::nullopt;
  }
  const uint64_t table = file.U64(kSectionTableOffsetField);
  const uint64_t headerSize = file.U16(kSectionHeaderSizeField);
  const uint64_t count = file.U16(kSectionCountField);
  // 0x28 is the least size that holds the 8-byte size field at +0x20.
  if (headerSize < kMinimumSectionHeaderSize) throw MalformedFileError("bad section header size");
  const ByteView headers = file.Sub(table, count * headerSize);
  for (uint64_t i = 0; i < count; ++i) {
    const ByteView header = headers.Sub(i * headerSize, headerSize);
    if (header.U32(kSectionTypeField) != kNoteSectionType) continue;
    const ByteView notes = file.Sub(header.U64(kSectionOffsetField), header.U64(kSectionSizeField));
    // The first note section holding our note wins; later sections are not searched.
    if (std::optional<std::string> version = FindInNotes(notes)) return version;
  }
  return std::nullopt;
}

}  // namespace

bool LooksLikeElf(std::span<const uint8_t> file) {
  return ByteView(file).HasAt(0, kElfMagic);
}

std::optional<std::string> ReadElfVersionNote(std::span<const uint8_t> file) {
  try {
    return FindVersionNote(ByteView(file));
  } catch (const MalformedFileError&) {
    return std::nullopt;
  }
}

}  // namespace vrh
