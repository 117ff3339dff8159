/*
 * Drives CDirectory's extraction of archives built with Packed: a root name, then records, each a
 * directory name with a count of nested records that follow it depth first, and each record's file
 * count and files after all its nested records. Snapshot maps every path below a directory to its
 * content, with '/' separators and a trailing '/' on directories. The tests pin ExtractPackage's
 * order of creation, what survives a stream cut anywhere, refusal of unsafe names,
 * case-insensitive matching, the ExtractStartUpClass walk and DeleteDirectoryContents.
 */
#include "core/CDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/CStream.h"
#include "core/Errors.h"
#include "core/PackedBuilder.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::Packed;
using test::ReadFile;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;
using namespace std::string_literals;

// Turns a packed path's backslashes into the forward slashes Snapshot reports.
std::string Slashes(std::string path) {
  std::ranges::replace(path, '\\', '/');
  return path;
}

TEST(CDirectoryTest, EmptyRecordCreatesOnlyRootAndName) {
  TempDir base;
  // ExtractPackage returns the root name as stored, trailing backslash included.
  CStream stream = Packed().Root("client\\").Record("data\\", 0).Files(0).Stream();
  EXPECT_EQ(CDirectory().ExtractPackage(stream, base.path()), "client\\");
  EXPECT_EQ(Snapshot(base.path()),
            (std::map<std::string, std::string>{{"client/", ""}, {"client/data/", ""}}));
  // The whole stream is consumed even though no file was read.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(CDirectoryTest, NestedRecordIsCreatedParentFirstBeforeOuterFiles) {
  const Packed packed = Packed()
                            .Root("")
                            .Record("a\\", 1)
                            .Record("a\\b\\", 0)
                            .Files(1)
                            .File("a\\b\\", "inner.txt", "in")
                            .Files(1)
                            .File("a\\", "outer.txt", "out");
  TempDir base;
  CStream full = packed.Stream();
  CDirectory().ExtractPackage(full, base.path());
  EXPECT_EQ(Snapshot(base.path()), (std::map<std::string, std::string>{
                                       {"a/", ""},
                                       {"a/b/", ""},
                                       {"a/b/inner.txt", "in"},
                                       {"a/outer.txt", "out"},
                                   }));

  // Cut where the outer record's file count begins: the nested tree is already complete.
  TempDir cutBase;
  // FileEnds()[0] is inner.txt, the first file in stream order.
  CStream cut = packed.Stream(packed.FileEnds()[0].end);
  EXPECT_THROW(CDirectory().ExtractPackage(cut, cutBase.path()), ReadError);
  EXPECT_EQ(Snapshot(cutBase.path()), (std::map<std::string, std::string>{
                                          {"a/", ""}, {"a/b/", ""}, {"a/b/inner.txt", "in"}}));
}

TEST(CDirectoryTest, EmptyFileThenNextRecordAndSecondExtractionOverwrites) {
  // Holds a NUL and a backslash, so content must be written byte for byte and never treated as a
  // path.
  const std::string binary = "\0\1\xff\\x"s;
  const Packed packed = Packed()
                            .Root("r\\")
                            .Record("", 0)
                            .Files(3)
                            .File("", "empty", "")
                            .File("", "next.bin", binary)
                            .File("", "last.txt", "last");
  const std::map<std::string, std::string> expected = {
      {"r/", ""}, {"r/empty", ""}, {"r/next.bin", binary}, {"r/last.txt", "last"}};
  TempDir base;
  CStream first = packed.Stream();
  CDirectory directory;
  directory.ExtractPackage(first, base.path());
  EXPECT_EQ(Snapshot(base.path()), expected);

  // Stale files, one longer than its new content, show that the second run replaces each file
  // whole and leaves no old tail behind.
  WriteFile(base / "r/empty", "stale");
  WriteFile(base / "r/next.bin", "longer stale content");
  directory.Clear();
  CStream second = packed.Stream();
  directory.ExtractPackage(second, base.path());
  EXPECT_EQ(Snapshot(base.path()), expected);
}

TEST(CDirectoryTest, EveryCutFailsAndLeavesOnlyCompletedFiles) {
  const Packed packed = Packed()
                            .Root("c\\")
                            .Record("", 1)
                            .Record("d\\", 0)
                            .Files(2)
                            .File("d\\", "one", "111")
                            .File("d\\", "zero", "")
                            .Files(2)
                            .File("", "two", "22")
                            .File("", "three", "3333");
  // Cuts at every byte offset short of the full size, so each header, name, size and content
  // boundary is hit at least once.
  for (size_t size = 0; size < packed.Size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    TempDir base;
    CStream stream = packed.Stream(size);
    EXPECT_THROW(CDirectory().ExtractPackage(stream, base.path()), ReadError);

    std::map<std::string, std::string> completed;
    for (const auto& file : packed.FileEnds()) {
      if (file.end <= size) completed[Slashes("c\\" + file.path)] = file.content;
    }
    std::map<std::string, std::string> files = Snapshot(base.path());
    // Directories are dropped from the comparison; only files are held to the rule.
    std::erase_if(files, [](const auto& entry) { return entry.first.ends_with("/"); });
    EXPECT_EQ(files, completed);
  }
}

TEST(CDirectoryTest, CutFileKeepsTheOldContent) {
  TempDir base;
  WriteFile(base / "x.txt", "old");
  const Packed packed = Packed().Root("").Record("", 0).Files(1).File("", "x.txt", "new!");
  // The cut falls one byte before the end, inside the new content, and the existing x.txt must
  // still read old.
  CStream stream = packed.Stream(packed.Size() - 1);
  EXPECT_THROW(CDirectory().ExtractPackage(stream, base.path()), ReadError);
  EXPECT_EQ(Snapshot(base.path()), (std::map<std::string, std::string>{{"x.txt", "old"}}));
}

TEST(CDirectoryTest, MalformedRecordsFail) {
  struct Case {
    const char* what;
    Packed packed;
  };
  // Each case breaks off inside its single file record, with empty root and record names, so the
  // base must stay empty.
  const std::vector<Case> cases = {
      {"negative size", Packed().Root("").Record("", 0).Files(1).Raw("\0\0\xff\xff\xff\xff"s)},
      {"string runs to the end", Packed().Root("").Record("", 0).Files(1).Raw("name")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir base;
    CStream stream = c.packed.Stream();
    EXPECT_THROW(CDirectory().ExtractPackage(stream, base.path()), ReadError);
    EXPECT_TRUE(fs::is_empty(base.path()));
  }
}

TEST(CDirectoryTest, FileBelowAMissingDirectoryFailsToBeCreated) {
  TempDir base;
  // "a\b\" is created one level at a time: without "a" it silently fails, then the file does.
  CStream stream = Packed().Root("").Record("a\\b\\", 0).Files(1).File("a\\b\\", "f", "x").Stream();
  EXPECT_THROW(CDirectory().ExtractPackage(stream, base.path()), FileCreateError);
  EXPECT_TRUE(fs::is_empty(base.path()));
}

TEST(CDirectoryTest, UnsafeNamesAreRefusedBeforeAnythingIsCreatedForThem) {
  struct Case {
    const char* what;
    Packed packed;
    std::map<std::string, std::string> left;  // below the parent of the base
  };
  // Snapshot is taken of the parent, so anything written beside base rather than inside it would
  // show up in left.
  const std::map<std::string, std::string> onlyBase = {{"base/", ""}};
  const auto file = [](std::string_view dir, std::string_view name) {
    return Packed().Root("").Record("", 0).Files(1).File(dir, name, "evil");
  };
  // Root, record directory, file directory and file name are each tried with a .. component, a
  // leading separator and a drive letter; "names meeting as .." shows that root and directory are
  // checked as joined, where "." and ".\" make "..".
  const std::vector<Case> cases = {
      {"root ..", Packed().Root("..\\").Record("", 0).Files(0), onlyBase},
      {"root absolute", Packed().Root("\\abs\\").Record("", 0).Files(0), onlyBase},
      {"root drive", Packed().Root("C:").Record("", 0).Files(0), onlyBase},
      {"record ..", Packed().Root("").Record("..\\", 0).Files(0), onlyBase},
      {"record absolute", Packed().Root("").Record("/abs/", 0).Files(0), onlyBase},
      {"record drive", Packed().Root("").Record("c:\\x\\", 0).Files(0), onlyBase},
      {"file dir ..", file("..\\", "x"), onlyBase},
      {"file dir .. inside", file("a\\..\\..\\", "x"), onlyBase},
      {"file name ..", file("", "..\\x"), onlyBase},
      {"file dir absolute", file("\\tmp\\", "x"), onlyBase},
      {"file dir drive", file("C:\\", "x"), onlyBase},
      {"names meeting as ..", Packed().Root(".").Record("", 0).Files(1).File(".\\", "x", "e"),
       onlyBase},
      {"root created before a bad record",
       Packed().Root("r\\").Record("", 1).Record("r\\..\\..\\", 0).Files(0),
       {{"base/", ""}, {"base/r/", ""}}},
  };
  // In the last case r was created before its bad record was reached, so names are refused as they
  // are met, not over the whole archive first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir parent;
    fs::create_directory(parent / "base");
    CStream stream = c.packed.Stream();
    EXPECT_THROW(CDirectory().ExtractPackage(stream, parent / "base"), UnsafePathError);
    EXPECT_EQ(Snapshot(parent.path()), c.left);
  }
}

TEST(CDirectoryTest, NamesMatchExistingEntriesWithoutRegardToCase) {
  TempDir base;
  WriteFile(base / "art/x.jpg", "old");
  CStream stream = Packed()
                       .Root("")
                       .Record("Art\\", 0)
                       .Files(3)
                       .File("Art\\", "X.jpg", "new")
                       .File("ART\\", "fresh.txt", "1")
                       .File("art\\", "FRESH.TXT", "2")
                       .Stream();
  CDirectory().ExtractPackage(stream, base.path());
  // Existing entries keep their spelling: X.jpg overwrites art/x.jpg, and FRESH.TXT overwrites the
  // fresh.txt made two files earlier, so the first spelling stays and the last content wins.
  EXPECT_EQ(Snapshot(base.path()),
            (std::map<std::string, std::string>{
                {"art/", ""}, {"art/x.jpg", "new"}, {"art/fresh.txt", "2"}}));
}

TEST(CDirectoryTest, BaseWithTrailingSeparatorStillMatchesCase) {
  TempDir base;
  CStream stream = Packed()
                       .Root("")
                       .Record("", 0)
                       .Files(2)
                       .File("", "a.txt", "1")
                       .File("", "A.TXT", "2")
                       .Stream();
  // A trailing '/' on the base must not stop names from matching existing files without regard to
  // case.
  CDirectory().ExtractPackage(stream, base.path().string() + "/");
  EXPECT_EQ(Snapshot(base.path()), (std::map<std::string, std::string>{{"a.txt", "2"}}));
}

TEST(CDirectoryTest, StartUpClassIsFoundAfterSkippedRecords) {
  const std::string tricky = "\0\0\0\0startup.class\0\x05"s;  // misparses unless skipped
  // Record "lib\" is skipped byte-exactly; the class is the last file of its record, so the
  // walk goes on and creates "z\".
  const Packed last = Packed()
                          .Record("", 3)
                          .Record("lib\\", 0)
                          .Files(2)
                          .File("lib\\", "a.jar", tricky)
                          .File("lib\\", "b.dat", "")
                          .Record("Main\\", 0)
                          .Files(2)
                          .File("Main\\", "x.class", tricky)
                          .File("Main\\", "StartUp.CLASS", "CAFEBABE")
                          .Record("z\\", 0)
                          .Files(0)
                          .Files(1)
                          .File("", "top.txt", "t");
  TempDir base;
  CStream stream = last.Stream();
  // Every record's directory is created although only StartUp.CLASS is written, matched as
  // startup.class without regard to case; the root comes from the third argument, since this
  // stream has no root name.
  CDirectory().ExtractStartUpClass(stream, base.path(), "client\\");
  EXPECT_EQ(Snapshot(base.path()), (std::map<std::string, std::string>{
                                       {"client/", ""},
                                       {"client/lib/", ""},
                                       {"client/Main/", ""},
                                       {"client/Main/StartUp.CLASS", "CAFEBABE"},
                                       {"client/z/", ""},
                                   }));
  // The root record's own top.txt is passed over too, leaving the stream at its end.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(CDirectoryTest, FileRecordsAfterTheStartUpClassAreNotRead) {
  const Packed packed = Packed()
                            .Record("", 2)
                            .Record("lib\\", 0)
                            .Files(1)
                            .File("lib\\", "a.jar", "skip me")
                            .Record("Main\\", 0)
                            .Files(3)
                            .File("Main\\", "startup.class", "class")
                            .Raw("not a file record");
  TempDir base;
  CStream stream = packed.Stream();
  CDirectory().ExtractStartUpClass(stream, base.path(), "client\\");
  EXPECT_EQ(ReadFile(base / "client/Main/startup.class"), "class");
  // Main declares three files, but reading stops right after the class's content; the raw bytes
  // that follow are never parsed.
  EXPECT_EQ(stream.Position(), packed.FileEnds().back().end);
}

TEST(CDirectoryTest, StartUpClassWalkRefusesUnsafeNamesOfSkippedFiles) {
  TempDir parent;
  fs::create_directory(parent / "base");
  CStream stream = Packed().Record("", 0).Files(1).File("..\\", "other.jar", "x").Stream();
  // other.jar is only to be skipped, yet its .. directory is still refused, and nothing is created
  // under the parent.
  EXPECT_THROW(CDirectory().ExtractStartUpClass(stream, parent / "base", ""), UnsafePathError);
  EXPECT_EQ(Snapshot(parent.path()), (std::map<std::string, std::string>{{"base/", ""}}));
}

TEST(CDirectoryTest, DeleteDirectoryContentsKeepsTheDirectoryAndLinkTargets) {
  TempDir root;
  const fs::path dir = root / "client";
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "sub/deeper/b.txt", "b");
  fs::create_directory(dir / "empty");
  WriteFile(root / "outside/keep.txt", "keep");
  std::error_code noLinks;
  // The error_code overload lets a system without symbolic link support skip the test instead of
  // throwing.
  fs::create_directory_symlink(root / "outside", dir / "linkdir", noLinks);
  if (noLinks) GTEST_SKIP() << "no symbolic links here: " << noLinks.message();
  fs::create_symlink(root / "outside/keep.txt", dir / "linkfile");
  // A link inside a subdirectory checks that links are not followed at any depth.
  fs::create_directory_symlink(root / "outside", dir / "sub/nestedlink");

  CDirectory::DeleteDirectoryContents(dir);

  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));
  // The targets outside survive, so the links themselves were removed, not followed.
  EXPECT_EQ(Snapshot(root / "outside"), (std::map<std::string, std::string>{{"keep.txt", "keep"}}));
}

}  // namespace
}  // namespace vrh
