/*
 * Reads, updates and writes the launcher's text record of installed files. Load parses the header,
 * the covered-patch ranges and one tab-separated line per file into m_patches and m_entries keyed
 * by ComparisonKey. Record merges a patch's files in, and Save writes the same format back
 * atomically. RecordInstalledFiles chains the three so each patch is recorded in one write.
 */
#include "core/InstalledFiles.h"

#include <charconv>
#include <system_error>

#include "core/Errors.h"
#include "core/FileHandle.h"
#include "core/FileNames.h"
#include "core/TextLines.h"

namespace vrh {
namespace {

constexpr std::string_view kHeader = "vrh installed files 1";
constexpr std::string_view kPatchesPrefix = "patches ";
constexpr char kField = '\t';
constexpr char kHexDigits[] = "0123456789abcdef";

std::string Hex(const Blake2b::Digest& digest) {
  std::string text;
  text.reserve(digest.size() * 2);
  for (const uint8_t byte : digest) {
    // High nibble first, in lower-case digits: the byte 0x3f becomes "3f", so the text is twice
    // the digest's length.
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xf];
  }
  return text;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be consumed, so empty text, "12 " or "1x" fail instead of yielding a
  // prefix.
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseHex(std::string_view text, Blake2b::Digest& digest) {
  // Exactly two hex digits per digest byte; each pair is parsed by from_chars in base 16.
  if (text.size() != digest.size() * 2) return false;
  for (size_t i = 0; i < digest.size(); ++i) {
    if (!ParseNumber(text.substr(i * 2, 2), digest[i], 16)) return false;
  }
  return true;
}

// "1-5,7" into the numbers.
bool ParsePatches(std::string_view text, std::set<int32_t>& patches) {
  // For "1-5,7": the range "1-5" inserts 1 to 5, then text becomes "7", which has no dash and
  // inserts 7 alone.
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view range = text.substr(0, comma);
    // Searched from index 1 so a leading minus stays with the first number instead of being taken
    // for the range dash.
    const size_t dash = range.find('-', 1);
    int32_t first = 0;
    int32_t last = 0;
    if (!ParseNumber(range.substr(0, dash), first)) return false;
    last = first;
    if (dash != std::string_view::npos && !ParseNumber(range.substr(dash + 1), last)) return false;
    // Reversed ranges fail, and a range wider than 1,000,000 is refused so one line cannot make
    // the loop insert without bound.
    if (last < first || last - first > 1'000'000) return false;
    for (int32_t patch = first; patch <= last; ++patch) patches.insert(patch);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

std::string RangesText(std::span<const int32_t> patches, std::string_view separator) {
  std::string text;
  // Runs of neighbours that differ by one collapse: {1,2,3,4,5,7} moves last to index 4 for "1-5",
  // then gives "7"; Save passes the set's ascending order.
  for (size_t i = 0; i < patches.size();) {
    size_t last = i;
    while (last + 1 < patches.size() && patches[last + 1] == patches[last] + 1) ++last;
    if (!text.empty()) text += separator;
    text += std::to_string(patches[i]);
    if (last > i) text += "-" + std::to_string(patches[last]);
    i = last + 1;
  }
  return text;
}

std::vector<std::string_view> Fields(std::string_view line, size_t count) {
  std::vector<std::string_view> fields;
  // Splits on at most count-1 tabs and leaves the rest, the path, whole in the last field; fewer
  // tabs give fewer fields, which Load refuses.
  while (fields.size() + 1 < count) {
    const size_t tab = line.find(kField);
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

}  // namespace

InstalledFiles InstalledFiles::Load(const std::filesystem::path& file) {
  InstalledFiles record;
  std::error_code error;
  // A missing file, or one whose existence cannot be checked, yields an empty record, not an
  // error.
  if (!std::filesystem::exists(file, error)) return record;
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  const std::vector<std::string> lines =
      SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const auto refuse = [&file](size_t line) {
    throw ReadError(file.string() + " is no record of installed files (line " +
                    std::to_string(line + 1) + ")");
  };
  if (lines.size() < 2 || lines[0] != kHeader || !lines[1].starts_with(kPatchesPrefix) ||
      !ParsePatches(std::string_view(lines[1]).substr(kPatchesPrefix.size()), record.m_patches)) {
    // The reported line is 1 when the header is wrong or the file is shorter than two lines, and 2
    // when only the patches line is bad; refuse takes a 0-based index.
    refuse(lines.size() < 2 || lines[0] != kHeader ? 0 : 1);
  }
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = Fields(lines[i], 4);
    Entry entry;
    if (fields.size() != 4 || !ParseNumber(fields[0], entry.patch) ||
        !ParseNumber(fields[1], entry.size) || !ParseHex(fields[2], entry.digest) ||
        fields[3].empty()) {
      refuse(i);
    }
    entry.path = NormalPath(fields[3]);
    // A later line with the same key replaces an earlier one.
    record.m_entries[ComparisonKey(entry.path)] = std::move(entry);
  }
  return record;
}

void InstalledFiles::Save(const std::filesystem::path& file) const {
  const std::vector<int32_t> patches(m_patches.begin(), m_patches.end());
  std::string text = std::string(kHeader) + "\n" + std::string(kPatchesPrefix) +
                     RangesText(patches, ",") + "\n";
  for (const auto& [key, entry] : m_entries) {
    text += std::to_string(entry.patch) + kField + std::to_string(entry.size) + kField +
            Hex(entry.digest) + kField + entry.path + "\n";
  }
  WriteFileAtomically(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void InstalledFiles::Record(int32_t patch, std::span<const WrittenFile> files) {
  m_patches.insert(patch);
  for (const WrittenFile& file : files) {
    const std::string path = NormalPath(file.path);
    // Each file overwrites its entry whatever patch it had before, so the most recent call decides
    // a path's patch.
    m_entries[ComparisonKey(path)] =
        Entry{.patch = patch, .size = file.size, .digest = file.digest, .path = path};
  }
}

std::vector<int32_t> InstalledFiles::Uncovered(int32_t installed) const {
  std::vector<int32_t> missing;
  for (int32_t patch = 1; patch <= installed; ++patch) {
    if (!m_patches.contains(patch)) missing.push_back(patch);
  }
  return missing;
}

std::string InstalledFiles::NormalPath(std::string_view path) {
  std::string normal;
  while (!path.empty()) {
    // Either slash ends a part: "art//./castle.jpg" becomes "art\castle.jpg", while ".." parts are
    // kept as text.
    const size_t end = path.find_first_of("\\/");
    const std::string_view part = path.substr(0, end);
    if (!part.empty() && part != ".") {
      if (!normal.empty()) normal += '\\';
      normal += part;
    }
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
  }
  return normal;
}

std::string InstalledFiles::ComparisonKey(std::string_view path) {
  return ToLowerAscii(NormalPath(path));
}

std::string InstalledFiles::DescribePatches(std::span<const int32_t> patches) {
  return RangesText(patches, ", ");
}

void RecordInstalledFiles(const std::filesystem::path& recordFile, int32_t patch,
                          std::span<const WrittenFile> files) {
  InstalledFiles record;
  try {
    // record stays the empty default when Load throws, because the assignment never happens.
    record = InstalledFiles::Load(recordFile);
  } catch (const ReadError&) {
    // Begun anew below: it then covers only what it records from now on, and says so.
  }
  record.Record(patch, files);
  try {
    record.Save(recordFile);
  } catch (const std::system_error& error) {
    // Save's std::system_error is rethrown as FileCreateError carrying its message.
    throw FileCreateError(std::string("cannot record the installed files: ") + error.what());
  }
}

}  // namespace vrh
