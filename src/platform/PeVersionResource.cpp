/*
 * Gets the FileVersion string of a PE image by following three layers of offsets. PeImage finds
 * the headers and the section table once and maps RVAs to the raw bytes of the section holding
 * them. VersionResource uses it to go down the resource tree by type, first name and first
 * language to the resource data. ReadBlock and FindChild then walk that data's block tree along
 * kFileVersionPath. Each failed layout check throws MalformedFileError, which only
 * ReadPeFileVersion catches; there it becomes nothing.
 */
#include "platform/PeVersionResource.h"

#include <array>
#include <string_view>

#include "core/FileNames.h"
#include "platform/ByteView.h"

namespace vrh {
namespace {

constexpr std::string_view kDosMagic = "MZ";
constexpr uint64_t kSignatureOffsetField = 0x3C;
constexpr std::string_view kPeSignature{"PE\0\0", 4};
constexpr uint64_t kCoffHeaderOffset = 4;
constexpr uint64_t kCoffHeaderSize = 20;
constexpr uint64_t kNumberOfSectionsField = 2;
constexpr uint64_t kOptionalHeaderSizeField = 16;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint64_t kDirectoryCountFieldPe32 = 92;
constexpr uint64_t kDirectoryCountFieldPe32Plus = 108;
constexpr uint64_t kDirectoriesPe32 = 96;
constexpr uint64_t kDirectoriesPe32Plus = 112;
constexpr uint64_t kDataDirectorySize = 8;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kSectionVirtualAddressField = 12;
constexpr uint64_t kSectionRawSizeField = 16;
constexpr uint64_t kSectionRawOffsetField = 20;

constexpr uint64_t kNamedEntriesField = 12;
constexpr uint64_t kIdEntriesField = 14;
constexpr uint64_t kResourceDirectoryHeaderSize = 16;
constexpr uint64_t kResourceEntrySize = 8;
constexpr uint32_t kHighBit = 0x80000000;
constexpr uint32_t kVersionResourceType = 16;
constexpr uint64_t kDataEntrySizeField = 4;

constexpr uint64_t kBlockValueLengthField = 2;
constexpr uint64_t kBlockTypeField = 4;
constexpr uint64_t kBlockKeyOffset = 6;
constexpr uint64_t kBlockAlignment = 4;
constexpr uint16_t kTextValueType = 1;
// The keys below the root; the root's own key is never compared.
constexpr std::array<std::string_view, 3> kFileVersionPath = {"StringFileInfo", "040904E4",
                                                              "FileVersion"};

class PeImage {
 public:
  // Only the header locations are found here; the optional header's magic is checked later in
  // Directory.
  explicit PeImage(ByteView file) : m_file(file) {
    const uint64_t signature = m_file.U32(kSignatureOffsetField);
    if (!m_file.HasAt(signature, kPeSignature)) throw MalformedFileError("no PE signature");
    const uint64_t coff = signature + kCoffHeaderOffset;
    m_sectionCount = m_file.U16(coff + kNumberOfSectionsField);
    m_optionalHeader = coff + kCoffHeaderSize;
    // The section table is placed by the declared optional-header size, so PE32 and PE32+ headers
    // with any number of directories are both stepped over.
    m_sectionTable = m_optionalHeader + m_file.U16(coff + kOptionalHeaderSizeField);
  }

  // The bytes of data directory index, empty when the image has none.
  std::optional<ByteView> Directory(uint32_t index) const {
    const uint16_t magic = m_file.U16(m_optionalHeader);
    if (magic != kPe32Magic && magic != kPe32PlusMagic) throw MalformedFileError("bad magic");
    const bool plus = magic == kPe32PlusMagic;
    const uint32_t count = m_file.U32(
        m_optionalHeader + (plus ? kDirectoryCountFieldPe32Plus : kDirectoryCountFieldPe32));
    // The image states its own number of directories, and an index at or beyond it counts as
    // absent.
    if (index >= count) return std::nullopt;
    const uint64_t entry = m_optionalHeader + (plus ? kDirectoriesPe32Plus : kDirectoriesPe32) +
                           index * kDataDirectorySize;
    const uint32_t rva = m_file.U32(entry);
    // An RVA of 0 marks an unused directory.
    if (rva == 0) return std::nullopt;
    // The directory's size field is not read; the view runs to the end of the section holding the
    // RVA.
    return AtRva(rva);
  }

  // The section's raw bytes from rva to the end of its section.
  ByteView AtRva(uint32_t rva) const {
    for (uint64_t i = 0; i < m_sectionCount; ++i) {
      const uint64_t header = m_sectionTable + i * kSectionHeaderSize;
      const uint32_t address = m_file.U32(header + kSectionVirtualAddressField);
      const uint32_t rawSize = m_file.U32(header + kSectionRawSizeField);
      // The test subtracts only after rva >= address holds, so no sum can overflow. With address
      // 0x1000, raw size 0x200 and rva 0x1080, the view starts 0x80 into the raw data and has
      // 0x180 bytes.
      if (rva >= address && rva - address < rawSize) {
        const ByteView section = m_file.Sub(m_file.U32(header + kSectionRawOffsetField), rawSize);
        return section.Sub(rva - address, rawSize - (rva - address));
      }
    }
    throw MalformedFileError("address outside every section");
  }

 private:
  ByteView m_file;
  uint64_t m_sectionCount = 0;
  uint64_t m_optionalHeader = 0;
  uint64_t m_sectionTable = 0;
};

struct ResourceEntry {
  uint32_t name;
  uint32_t offset;
};

ResourceEntry EntryAt(const ByteView& tree, uint64_t directory, uint64_t index) {
  // Entries follow the 16-byte header; entry 2 of a directory at 0x30 is at 0x30 + 16 + 16 = 0x50.
  const uint64_t entry = directory + kResourceDirectoryHeaderSize + index * kResourceEntrySize;
  return {tree.U32(entry), tree.U32(entry + 4)};
}

uint64_t EntryCount(const ByteView& tree, uint64_t directory) {
  // Named and id entries are counted together and added in 64 bits.
  return uint64_t{tree.U16(directory + kNamedEntriesField)} + tree.U16(directory + kIdEntriesField);
}

uint64_t Subdirectory(const ResourceEntry& entry) {
  if ((entry.offset & kHighBit) == 0) throw MalformedFileError("data where a directory belongs");
  // The high bit marks a subdirectory, and the rest is an offset from the tree root: 0x80000018
  // gives 0x18.
  return entry.offset & ~kHighBit;
}

std::optional<uint64_t> FindIdEntry(const ByteView& tree, uint64_t directory, uint32_t id) {
  for (uint64_t i = 0, n = EntryCount(tree, directory); i < n; ++i) {
    const ResourceEntry entry = EntryAt(tree, directory, i);
    // The whole name field is compared, so a named entry, which has its high bit set, never equals
    // a plain id such as 16.
    if (entry.name == id) return Subdirectory(entry);
  }
  return std::nullopt;
}

ResourceEntry FirstEntry(const ByteView& tree, uint64_t directory) {
  // An empty name or language level is a broken layout, not a missing resource.
  if (EntryCount(tree, directory) == 0) throw MalformedFileError("empty resource directory");
  return EntryAt(tree, directory, 0);
}

// The data of the first version resource, nothing when there is none.
std::optional<ByteView> VersionResource(const PeImage& image) {
  const std::optional<ByteView> tree = image.Directory(kResourceDirectoryIndex);
  if (!tree) return std::nullopt;
  const std::optional<uint64_t> names = FindIdEntry(*tree, 0, kVersionResourceType);
  if (!names) return std::nullopt;
  const uint64_t languages = Subdirectory(FirstEntry(*tree, *names));
  const ResourceEntry language = FirstEntry(*tree, languages);
  // The language level must point at a data entry, not at a further directory.
  if (language.offset & kHighBit) throw MalformedFileError("directory where data belongs");
  // The data entry's RVA is relative to the image, not to the tree, so it goes back through AtRva.
  // Sub then cuts the view to the stated size.
  const uint32_t rva = tree->U32(language.offset);
  const uint32_t size = tree->U32(language.offset + kDataEntrySizeField);
  return image.AtRva(rva).Sub(0, size);
}

// A zero-terminated UTF-16 text starting at offset inside [offset, end); characters beyond
// ASCII become '?'. Sets terminatorEnd to the offset after the zero.
std::string ReadText(const ByteView& data, uint64_t offset, uint64_t end, uint64_t& terminatorEnd) {
  std::string text;
  // Reads 2-byte units while a whole one fits before end; reaching end without a zero throws.
  for (; offset + 2 <= end; offset += 2) {
    const uint16_t unit = data.U16(offset);
    if (unit == 0) {
      terminatorEnd = offset + 2;
      return text;
    }
    // For example, the unit 0x00E9 becomes '?'.
    text += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  throw MalformedFileError("unterminated text");
}

struct VersionBlock {
  std::string key;
  uint16_t type = 0;
  uint64_t valueOffset = 0;
  uint64_t childrenOffset = 0;
  uint64_t end = 0;
};

VersionBlock ReadBlock(const ByteView& data, uint64_t offset, uint64_t parentEnd) {
  VersionBlock block;
  const uint16_t length = data.U16(offset);
  // The length covers the block and all its children, so end is the absolute offset just past
  // them.
  block.end = offset + length;
  // A length under 6 cannot hold the three fields before the key, and an end past parentEnd means
  // the child spills out of its parent.
  if (length < kBlockKeyOffset || block.end > parentEnd) throw MalformedFileError("bad block");
  const uint16_t valueLength = data.U16(offset + kBlockValueLengthField);
  block.type = data.U16(offset + kBlockTypeField);
  uint64_t keyEnd = 0;
  block.key = ReadText(data, offset + kBlockKeyOffset, block.end, keyEnd);
  // For a block at 0 whose key is "FileVersion", the 11 units and the zero end at 30, so the value
  // starts at 32.
  block.valueOffset = AlignUp(keyEnd, kBlockAlignment);
  // A text value's length counts UTF-16 units: a value length of 8 at 32 puts the children at 48.
  const uint64_t valueBytes = block.type == kTextValueType ? valueLength * 2ULL : valueLength;
  block.childrenOffset = AlignUp(block.valueOffset + valueBytes, kBlockAlignment);
  return block;
}

std::optional<VersionBlock> FindChild(const ByteView& data, const VersionBlock& parent,
                                      std::string_view key) {
  // Children run from after the value to the parent's end; each sibling starts at the 4-aligned
  // end of the one before it.
  for (uint64_t at = parent.childrenOffset; at < parent.end;) {
    VersionBlock child = ReadBlock(data, at, parent.end);
    // The first child whose key matches, ignoring case, wins.
    if (EqualsNoCase(child.key, key)) return child;
    at = AlignUp(child.end, kBlockAlignment);
  }
  return std::nullopt;
}

std::optional<std::string> FileVersionText(const ByteView& data) {
  // The root is bounded by the whole data.
  VersionBlock block = ReadBlock(data, 0, data.size());
  for (std::string_view key : kFileVersionPath) {
    std::optional<VersionBlock> child = FindChild(data, block, key);
    if (!child) return std::nullopt;
    block = std::move(*child);
  }
  uint64_t ignored = 0;
  // The value is read from its offset up to the block's end, and its length field is not used; the
  // zero must come before that end.
  return ReadText(data, block.valueOffset, block.end, ignored);
}

}  // namespace

// Only the first two bytes are checked; ReadPeFileVersion checks the rest of the layout.
bool LooksLikePe(std::span<const uint8_t> file) {
  return ByteView(file).HasAt(0, kDosMagic);
}

std::optional<std::string> ReadPeFileVersion(std::span<const uint8_t> file) {
  try {
    const PeImage image{ByteView(file)};
    const std::optional<ByteView> data = VersionResource(image);
    return data ? FileVersionText(*data) : std::nullopt;
  } catch (const MalformedFileError&) {
    return std::nullopt;
  }
}

}  // namespace vrh
