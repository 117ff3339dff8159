/*
 * Walks a directory depth first and writes it to the sink as a packed tree. Pack checks and writes
 * the root, then PackRecord lists each directory and checks every entry's name and joined path. It
 * then writes the record name and subdirectory count, recurses into each subdirectory, and writes
 * the file count and each file through PackFile. m_root, set by Pack, is read by CheckPlace, and
 * m_warnings gathers notes across the whole walk. A refusal throws PackError, possibly after
 * earlier records are already in the sink.
 */
#include "core/TreePacker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/FileSource.h"
#include "core/LauncherFiles.h"
#include "core/PackagePath.h"
#include "core/PackedTree.h"
#include "files/PackageNames.h"

namespace vrh {
namespace {

[[noreturn]] void Refuse(const std::string& why, const std::filesystem::path& path) {
  throw PackError("cannot pack " + path.string() + ": " + why);
}

// Counts and sizes go out as signed 32-bit integers: 2147483647 passes, 2147483648 is refused.
int32_t ToInt32(uintmax_t value, const std::string& what, const std::filesystem::path& path) {
  if (value > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max())) {
    Refuse(what + " over 2^31-1", path);
  }
  return static_cast<int32_t>(value);
}

void CheckName(const std::string& name, const std::filesystem::path& path) {
  // '\' is packed_tree::kSeparator, the character that joins record names, so it is refused before
  // PackagePath's own checks run.
  if (name.find(packed_tree::kSeparator) != std::string::npos) Refuse("name contains '\\'", path);
  try {
    PackagePath::CheckName(name);
  } catch (const UnsafePathError& error) {
    Refuse(std::string("no launcher would unpack it: ") + error.what(), path);
  }
}

// An entry's name as the package spells it, and its path.
struct Entry {
  std::string name;
  std::filesystem::path path;
};

struct Entries {
  std::vector<Entry> directories;
  std::vector<Entry> files;
};

// The entries of dir, checked and each kind in byte-wise name order.
Entries ListEntries(const std::filesystem::path& dir) {
  Entries entries;
  // Keyed by the ASCII-lowered name; try_emplace keeps the first path seen, so a refusal names
  // both clashing entries.
  std::unordered_map<std::string, std::filesystem::path> byLower;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::filesystem::path& path = entry.path();
    const std::optional<std::string> packageName = PackageNameFromPath(path.filename());
    if (!packageName) Refuse("name has a character outside the game's code page (1252)", path);
    const std::string& name = *packageName;
    CheckName(name, path);
    const auto [other, fresh] = byLower.try_emplace(ToLowerAscii(name), path);
    if (!fresh) Refuse("differs only in letter case from " + other->second.string(), path);
    // Tested before is_directory and is_regular_file, which follow links, so a link to a directory
    // is refused rather than packed as one.
    if (entry.is_symlink()) Refuse("symbolic link", path);
    if (entry.is_directory()) {
      entries.directories.push_back({name, path});
    } else if (entry.is_regular_file()) {
      entries.files.push_back({name, path});
    } else {
      Refuse("not a regular file or directory", path);
    }
  }
  // std::string's ordering compares bytes, so the output does not depend on the order the
  // directory iterator returns entries.
  std::ranges::sort(entries.directories, {}, &Entry::name);
  std::ranges::sort(entries.files, {}, &Entry::name);
  return entries;
}

}  // namespace

void TreePacker::CheckPlace(const std::string& record, const std::string& name,
                            const std::filesystem::path& path) {
  try {
    PackagePath::CheckJoined({m_root, record, name});
  } catch (const UnsafePathError& error) {
    Refuse(std::string("no launcher would unpack it: ") + error.what(), path);
  }
  // A root of "" or ".\" unpacks into the program directory itself (CheckName refused "..").
  const bool programDir = m_root.find_first_not_of(".\\/") == std::string::npos;
  // Only entries directly in the packed directory (record "") can land on the program directory's
  // own files; deeper entries get only the CheckJoined test.
  if (programDir && record.empty()) {
    if (const auto why = launcher_files::ArrivesByItsOwnPath(name)) {
      m_warnings.push_back(path.string() + ": " + std::string(*why));
    }
  }
}

void TreePacker::Pack(const std::filesystem::path& dir, std::string_view root) {
  // Checked before anything is written, so a bad root leaves the sink untouched; "a\" passes and
  // "a" is refused.
  if (!root.empty() && root.back() != packed_tree::kSeparator) {
    Refuse("the root must be empty or end with '\\'", std::string(root));
  }
  try {
    PackagePath::CheckName(root);
  } catch (const UnsafePathError&) {
    Refuse("the root must be a relative path", std::string(root));
  }
  m_root = root;
  m_out.WriteString(root);
  PackRecord(dir, "");
}

void TreePacker::PackRecord(const std::filesystem::path& dir, const std::string& name) {
  const Entries entries = ListEntries(dir);
  // Every entry is checked before this record is written, so a refused name adds no record for
  // this directory; records already written for earlier directories stay in the sink.
  for (const std::vector<Entry>* kind : {&entries.directories, &entries.files}) {
    for (const Entry& entry : *kind) CheckPlace(name, entry.name, entry.path);
  }
  m_out.WriteString(name);
  // The subdirectory records are written in full before this record's file count, so a record's
  // files follow all its descendants in the stream.
  m_out.WriteInt(ToInt32(entries.directories.size(), "directory count", dir));
  for (const Entry& sub : entries.directories) {
    // For record "a\" and subdirectory "b", the child record is named "a\b\".
    PackRecord(sub.path, name + sub.name + packed_tree::kSeparator);
  }
  m_out.WriteInt(ToInt32(entries.files.size(), "file count", dir));
  for (const Entry& file : entries.files) PackFile(file.path, name, file.name);
}

void TreePacker::PackFile(const std::filesystem::path& file, const std::string& directory,
                          const std::string& name) {
  FileSource content(file);
  // Refused before the header goes out, so a file over the limit leaves nothing of itself in the
  // sink.
  const int32_t size = ToInt32(content.Size(), "file size", file);
  m_out.WriteString(directory);
  m_out.WriteString(name);
  m_out.WriteInt(size);
  // The header has already promised this size, so a short read cannot be patched; a ReadError is
  // reported as the file having shrunk.
  try {
    content.ForEachView(content.Size(), [this](std::span<const uint8_t> view) {
      m_out.Write(view.data(), view.size());
    });
  } catch (const ReadError&) {
    Refuse("the file shrank while it was packed", file);
  }
}

}  // namespace vrh
