/*
 * Checks the byte layout TreePacker writes and what it refuses. The stream holds the root string
 * and then records in parent-first order, with children in byte order. Each record is a name and a
 * nested-record count. After the records come per-directory file lists, each a count followed by
 * backslash-form directory, name, 32-bit length and raw content. A round trip through Scramble,
 * Unscramble and ExtractPackage must rebuild the source tree exactly. Trees or roots the format
 * cannot carry raise PackError.
 */
#include "core/TreePacker.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/Errors.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

TEST(TreePackerTest, WritesParentsFirstInByteOrderWithBackslashNames) {
  TempDir dir;
  WriteFile(dir / "b/z.txt", "z");
  WriteFile(dir / "a/c/deep", "");
  WriteFile(dir / "top", "12");
  WriteFile(dir / "B2", "x");  // 'B' sorts before 'a' and 'b' byte-wise

  CStream packed;
  TreePacker(packed).Pack(dir.path(), "client\\");

  CStream expected;
  // A record is its backslash-ended directory name followed by how many subdirectories it directly
  // holds.
  const auto record = [&](std::string_view name, int32_t nested) {
    expected.WriteString(name);
    expected.WriteInt(nested);
  };
  // A file entry repeats its directory, then gives its name, its length as a 32-bit integer and
  // its raw bytes.
  const auto file = [&](std::string_view directory, std::string_view name,
                        std::string_view content) {
    expected.WriteString(directory);
    expected.WriteString(name);
    expected.WriteInt(static_cast<int32_t>(content.size()));
    expected.Write(content.data(), content.size());
  };
  expected.WriteString("client\\");
  // The root has two subdirectories, a and b. The record for a comes right after it, then a's own
  // child c.
  record("", 2);
  record("a\\", 1);
  record("a\\c\\", 0);
  // A directory's file list follows the records below it, so c's list (one file) comes before a's
  // empty list.
  expected.WriteInt(1);
  file("a\\c\\", "deep", "");
  expected.WriteInt(0);  // no files directly in a
  record("b\\", 0);
  expected.WriteInt(1);
  file("b\\", "z.txt", "z");
  // The root's file list comes last, after both subtrees, with B2 ahead of top in byte order.
  expected.WriteInt(2);
  file("", "B2", "x");
  file("", "top", "12");
  EXPECT_EQ(packed.Bytes(), expected.Bytes());
}

TEST(TreePackerTest, RoundTripGivesTheSameTreeByteForByte) {
  TempDir source;
  std::string binary;
  // All 256 byte values, so any byte the transform or the extraction alters would show in the
  // comparison.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  WriteFile(source / "data/art/pic.bin", binary);
  WriteFile(source / "data/art/empty.dat", "");
  WriteFile(source / "data/readme", std::string(5000, 'r'));
  WriteFile(source / "root.txt", "root\n");
  // Empty directories carry no files, so only their records preserve them through the round trip.
  fs::create_directories(source / "data/empty/dir");
  fs::create_directory(source / "hollow");

  CStream packed;
  TreePacker(packed).Pack(source.path(), "client\\");
  packed.Scramble();
  packed.Unscramble();

  TempDir base;
  EXPECT_EQ(CDirectory().ExtractPackage(packed, base.path()), "client\\");
  // The extraction must consume the stream to its last byte, with nothing left over.
  EXPECT_EQ(packed.Position(), packed.Size());
  EXPECT_EQ(Snapshot(base / "client"), Snapshot(source.path()));
}

TEST(TreePackerTest, RefusesWhatCannotBeRepresented) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string root = "";
  };
  // Each case builds its entry inside "sub", so the refusal must come from a nested directory and
  // not only from the root.
  const std::vector<Case> cases = {
      {"symbolic link", [](const fs::path& d) { fs::create_symlink("target", d / "sub/link"); }},
      {"fifo", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "sub/pipe").c_str(), 0600), 0); }},
      {"backslash in a name", [](const fs::path& d) { WriteFile(d / "sub/a\\b", ""); }},
      {"drive-like name", [](const fs::path& d) { WriteFile(d / "sub/C:x", ""); }},
      {"names differing in case",
       [](const fs::path& d) {
         WriteFile(d / "sub/Readme", "1");
         fs::create_directory(d / "sub/README");
       }},
      {"file over 2^31-1 bytes",
       [](const fs::path& d) {
         WriteFile(d / "sub/huge", "");
         // 2^31 bytes is one more than a 32-bit signed length can hold.
         fs::resize_file(d / "sub/huge", uintmax_t{1} << 31);  // sparse: costs no disk
       }},
      {"root without trailing backslash", [](const fs::path&) {}, "client"},
      {"absolute root", [](const fs::path&) {}, "\\client\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory(dir / "sub");
    c.make(dir.path());
    CStream packed;
    EXPECT_THROW(TreePacker(packed).Pack(dir.path(), c.root), PackError);
  }
}

TEST(TreePackerTest, ANameNoLauncherWouldUnpackIsRefusedWithItsReason) {
  TempDir dir;
  WriteFile(dir / "con.txt", "");
  CStream packed;
  try {
    TreePacker(packed).Pack(dir.path(), "");
    ADD_FAILURE() << "packed a device name";
  } catch (const PackError& error) {
    // The message must name the reason a launcher would refuse the name, not only that packing
    // failed.
    EXPECT_NE(std::string(error.what()).find("a device name"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vrh
