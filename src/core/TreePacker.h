#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ByteSink.h"

namespace vrh {

// Serialises a directory on disk into a packed tree (layout in PackedTree.h) for the operator's
// tool. Record names and file directories are the paths below the packed directory with '\'
// separators and a trailing '\' ("" for the directory itself, then "a\", "a\b\"); directories
// and files come each in byte-wise name order, so the same tree always packs the same way.
class TreePacker {
 public:
  explicit TreePacker(ByteSink& out) : m_out(out) {}

  // Writes root (empty, or ending in '\'), then the tree of dir, as it walks the tree; a file's
  // content is streamed, never held whole. PackError naming the path for what the format or the
  // unpacker cannot carry: a symbolic link or special file, a name with '\' or one read as absolute
  // ("C:x"), one with a character the game's code page lacks (Windows-1252, the packages'
  // text), two names of one directory that differ only in letter case (they would meet on
  // unpacking), a path that names what only the launcher writes (its settings and version
  // files, the installed client code, the names of an update in progress: see
  // PackagePath::CheckJoined), a file over 2^31-1 bytes or one that shrinks while it is read.
  // std::system_error when something cannot be read.
  void Pack(const std::filesystem::path& dir, std::string_view root);

  // What the operator should know about the package packed: the files directly in the program
  // directory that reach installations by a path of their own (the launcher, the patch
  // swapper, the deployment file), each "path: why".
  const std::vector<std::string>& Warnings() const { return m_warnings; }

 private:
  // Refuses what no launcher would unpack at record + name; notes what it should not carry.
  void CheckPlace(const std::string& record, const std::string& name,
                  const std::filesystem::path& path);
  void PackRecord(const std::filesystem::path& dir, const std::string& name);
  void PackFile(const std::filesystem::path& file, const std::string& directory,
                const std::string& name);

  ByteSink& m_out;
  std::string m_root;
  std::vector<std::string> m_warnings;
};

}  // namespace vrh
