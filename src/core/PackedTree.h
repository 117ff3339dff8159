#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/ByteSource.h"

namespace vrh {

// The packed tree: the serialised directory tree inside data patches and the client code.
//
// Package content (after unscrambling; string and integer as CStream encodes them):
//   root              string   directory the tree is unpacked into, e.g. "client\" or ""
//   tree              one directory record
// Directory record:
//   name              string   this directory, relative to the root ("" is the root itself)
//   sub-record count  integer  N
//   sub-records       N directory records, nested; names again relative to the root
//   file count        integer  M
//   files             M file records
// File record:
//   directory         string   the file's directory relative to the root
//   name              string   the file name
//   size              integer  S, the number of content bytes
//   content           S bytes
//
// Paths are joined by plain concatenation (root + name, root + directory + name), so the root
// and directory strings carry their own trailing kSeparator. A parent's record precedes its
// sub-directories' records because they are nested in it. A negative N or M reads as no
// records; a negative S is a read error.
namespace packed_tree {

inline constexpr char kSeparator = '\\';

// Limits no real package comes near (Windows' own path limit is 260 characters), so that a
// hostile package cannot nest directories until the file system gives up: directory records
// nest at most kMaxDepth deep, and a path has at most kMaxDepth parts and kMaxPathLength bytes.
inline constexpr size_t kMaxDepth = 64;
inline constexpr size_t kMaxPathLength = 1024;

struct FileHeader {
  std::string directory;
  std::string name;
  size_t size = 0;
};

enum class AfterFile { kNextFile, kEndWalk };

// Called for each directory record with its name, before its nested records.
using OnDirectory = std::function<void(const std::string& name)>;
// Called for each file record with the stream at its content, which the callee must consume
// (copy or skip) exactly. lastInRecord tells whether more file records follow in its record.
using OnFile = std::function<AfterFile(const FileHeader& file, bool lastInRecord)>;

// Reads the directory record at the stream's position, with all its nested records, in stream
// order. Iterative, so the nesting depth is bounded by the package's size, not by the call
// stack. ReadError when the data runs out inside a record, UnsafePathError when records nest
// deeper than kMaxDepth.
void Walk(ByteSource& source, const OnDirectory& onDirectory, const OnFile& onFile);

}  // namespace packed_tree
}  // namespace vrh
