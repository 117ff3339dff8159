/*
 * Reads a package's directory tree in stream order and reports each directory and file to
 * callbacks, using an explicit stack instead of recursion. A record's nested records are read
 * before its file records, so a record's files are reported only once all its sub-directories have
 * been walked; the OnFile callee must consume each file's content before the next header is read.
 */
#include "core/PackedTree.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/Errors.h"

namespace vrh::packed_tree {
namespace {

int32_t ReadInt32(ByteSource& source) {
  int32_t value = 0;
  source.ReadInt(value);
  return value;
}

FileHeader ReadFileHeader(ByteSource& source) {
  FileHeader file;
  source.ReadString(file.directory);
  source.ReadString(file.name);
  const int32_t size = ReadInt32(source);
  // A negative size is refused here, unlike negative record counts, because it cannot be cast to
  // size_t.
  if (size < 0) throw ReadError("negative file size in package");
  file.size = static_cast<size_t>(size);
  return file;
}

}  // namespace

void Walk(ByteSource& source, const OnDirectory& onDirectory, const OnFile& onFile) {
  std::vector<int32_t> nestedLeft;  // per open record, its nested records still to read
  const auto openRecord = [&] {
    std::string name;
    source.ReadString(name);
    // Checked before onDirectory and the push, so a record one level too deep is never reported.
    if (nestedLeft.size() >= kMaxDepth) {
      throw UnsafePathError("directories nested deeper than " + std::to_string(kMaxDepth) +
                            " levels in package");
    }
    onDirectory(name);
    nestedLeft.push_back(ReadInt32(source));
  };
  openRecord();
  while (!nestedLeft.empty()) {
    // A negative nested count fails this test, so it acts as zero nested records.
    if (nestedLeft.back() > 0) {
      --nestedLeft.back();
      openRecord();
      continue;
    }
    // The record's sub-records are done; its file count follows them in the stream.
    nestedLeft.pop_back();
    const int32_t count = ReadInt32(source);
    // A negative count skips the loop, so it reads as no files.
    for (int32_t i = 0; i < count; ++i) {
      const FileHeader file = ReadFileHeader(source);
      // Returning here leaves the stream just past the content the callee consumed.
      if (onFile(file, i + 1 == count) == AfterFile::kEndWalk) return;
    }
  }
}

}  // namespace vrh::packed_tree
