/*
 * Checks that a package unpacked into a staging directory and then installed reaches the target
 * only when every name in it is acceptable and the whole package reads. Each case builds bytes
 * with Packed, streams them, possibly cut short, through CDirectory::ExtractPackage into
 * staged.Dir(), and only then calls Install. The tests then compare the target with what it held
 * before. Refused names must leave the target empty. A cut package must leave it unchanged. An
 * install that fails midway must take back only what it had added.
 */
#include "core/StagedPatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/Errors.h"
#include "core/PackedBuilder.h"
#include "core/PackedTree.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::Packed;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;
using namespace std::string_literals;

// Unpacks the package aside and installs it into dir, as the fetch does.
void InstallPatch(const Packed& packed, const fs::path& dir, size_t size = SIZE_MAX) {
  // Extraction writes into staged.Dir() rather than dir, so the empty-target and
  // unchanged-snapshot checks below rely on a throw from ExtractPackage happening before Install
  // touches dir.
  StagedPatch staged(dir);
  // A size below packed.Size() gives a cut stream, as the cut-package test does byte by byte; the
  // SIZE_MAX default keeps the whole package.
  CStream stream = packed.Stream(size);
  CDirectory().ExtractPackage(stream, staged.Dir());
  staged.Install();
}

// A package whose first file is fine and whose second is named dir + name.
Packed GoodThen(std::string_view dir, std::string_view name) {
  // The root record has no nested records and lists two files, with the acceptable one first, so a
  // refusal comes only after a good entry has been read, and the target must still stay empty.
  return Packed()
      .Root("")
      .Record("", 0)
      .Files(2)
      .File("", "good.txt", "fine")
      .File(dir, name, "evil");
}

// Builds a chain of depth records, each one part deeper than the last, followed by one empty file
// list per record.
Packed NestedRecords(size_t depth) {
  Packed packed;
  packed.Root("");
  std::string name;
  for (size_t level = 0; level < depth; ++level) {
    // Each record but the last claims one nested record. For depth 3 the records are "" (1), "d\"
    // (1) and "d\d\" (0).
    packed.Record(name, level + 1 < depth ? 1 : 0);
    name += "d\\";
  }
  for (size_t level = 0; level < depth; ++level) packed.Files(0);
  return packed;
}

TEST(StagedPatchTest, NamesWindowsRefusesAreRefusedWithNothingWritten) {
  struct Case {
    const char* what;
    Packed packed;
  };
  std::string tooDeep;  // one directory part more than allowed
  for (size_t level = 0; level < packed_tree::kMaxDepth; ++level) tooDeep += "d\\";
  std::vector<Case> cases = {
      {"ESC", GoodThen("", "a\x1b[2Jb")},
      {"CR", GoodThen("", "a\rb")},
      {"LF in a directory", GoodThen("x\ny\\", "a")},
      {"DEL", GoodThen("", "a\x7f")},
      {"trailing dot", GoodThen("", "name.")},
      {"trailing blank in a directory", GoodThen("dir \\", "a")},
      {"CON", GoodThen("", "CON")},
      {"con with an extension", GoodThen("", "con.txt")},
      {"NUL in a directory", GoodThen("Nul\\", "a")},
      {"AUX", GoodThen("", "aux.tar.gz")},
      {"PRN", GoodThen("", "PRN")},
      {"COM1", GoodThen("", "COM1.log")},
      {"LPT9", GoodThen("", "lpt9")},
      // Superscript digits in the packages' code page (1252) name the same ports.
      {"COM superscript one", GoodThen("", "COM\xb9")},
      {"LPT superscript three", GoodThen("", "lpt\xb3.txt")},
      {"COM superscript two in a directory", GoodThen("com\xb2\\", "a")},
      {"COM0", GoodThen("", "COM0")},
      {"LPT0", GoodThen("", "lpt0.log")},
      {"CONIN$", GoodThen("", "CONIN$")},
      {"CONOUT$", GoodThen("", "conout$.txt")},
      {"root with a control character", Packed().Root("a\x01\\").Record("", 0).Files(0)},
      {"record named CON", Packed().Root("").Record("CON\\", 0).Files(0)},
      {"too many parts", GoodThen(tooDeep, "x")},
      {"3000 nested records", NestedRecords(3000)},
      {"path over 1024 bytes", GoodThen(std::string(600, 'a') + "\\" + std::string(600, 'b') + "\\", "x")},
  };
  // Each of these seven characters becomes its own case, placed between two ordinary characters of
  // a file name.
  for (const char c : std::string_view("<>:\"|?*")) {
    cases.push_back({"refused character", GoodThen("", "a"s + c + "b")});
  }

  // Each case gets a fresh TempDir, so the emptiness check sees only that case's effects.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    EXPECT_THROW(InstallPatch(c.packed, dir.path()), UnsafePathError);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// The launcher's state and the names of its update in progress: a patch carrying one would
// overwrite what the launcher records, or be removed by the next run as a leftover.
TEST(StagedPatchTest, NamesOnlyTheLauncherWritesAreRefusedWithNothingWritten) {
  struct Case {
    const char* what;
    Packed packed;
  };
  // Each name here is refused at the top of the tree, including a directory named like the
  // settings file, a name reached through ".\", and a root that itself names client code.
  const std::vector<Case> cases = {
      {"settings file", GoodThen("", "vrh.cfg")},
      {"settings file as a directory", GoodThen("VRH.CFG\\", "a")},
      {"data version", GoodThen(".\\", "Vrh.dat")},
      {"client-code version", GoodThen("", "VRHC.dat")},
      {"client code", GoodThen("", "vrhc.ecd")},
      {"downloaded launcher", GoodThen("", "VRH")},
      {"settings rewrite", GoodThen("", "vrh.cfg.tmpAbC123")},
      {"record of installed files", GoodThen("", "VRH.files")},
      {"its rewrite", GoodThen("", "vrh.files.tmp0a1B2c")},
      {"pending file anywhere", GoodThen("art\\", ".vrh-partXy12Z9")},
      {"staging directory anywhere", GoodThen("art\\.vrh-staging-0123456789ab\\", "a")},
      {"download kept to resume", GoodThen("", ".vrh-resume-vrh12.ecd")},
      {"through the root", Packed().Root("vrhc.ecd\\").Record("", 0).Files(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    try {
      InstallPatch(c.packed, dir.path());
      ADD_FAILURE() << "installed";
    } catch (const UnsafePathError& error) {
      // The message is checked as well as the type, so these cases must be refused for being the
      // launcher's names rather than for some other reason.
      EXPECT_NE(std::string(error.what()).find("which only the launcher writes"), std::string::npos)
          << error.what();
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  // The same names deeper down are anyone's, and so are names that only begin like them.
  TempDir dir;
  // The art record's one file list comes before the root's three. "vrh.cfg.tmp" is accepted where
  // "vrh.cfg.tmpAbC123" is refused, so the refusal depends on what follows ".tmp".
  InstallPatch(Packed()
                   .Root("")
                   .Record("", 1)
                   .Record("art\\", 0)
                   .Files(1)
                   .File("art\\", "vrh.cfg", "1")
                   .Files(3)
                   .File("", "vrh.cfg.tmp", "2")
                   .File("", "vrhc.ecd.bak", "3")
                   .File("", "vrh2.ecd", "4"),
               dir.path());
  EXPECT_EQ(test::ReadFile(dir / "art/vrh.cfg"), "1");
  EXPECT_EQ(test::ReadFile(dir / "vrh2.ecd"), "4");
}

TEST(StagedPatchTest, NamesWindowsTakesAreInstalled) {
  TempDir dir;
  // COM10 and console.txt only begin like device names. The last name holds non-ASCII UTF-8 bytes
  // that must pass through unchanged.
  InstallPatch(Packed()
                   .Root("")
                   .Record("", 0)
                   .Files(5)
                   .File("", "COM10", "1")
                   .File("", "console.txt", "2")
                   .File("", ".hidden", "3")
                   .File("", "a b.c", "4")
                   .File("", "caf\xc3\xa9", "5"),
               dir.path());
  EXPECT_EQ(test::ReadFile(dir / "COM10"), "1");
  EXPECT_EQ(test::ReadFile(dir / "caf\xc3\xa9"), "5");

  // The deepest depth still accepted: kMaxDepth records, the first being the root itself with an
  // empty name.
  InstallPatch(NestedRecords(packed_tree::kMaxDepth), dir.path());
  fs::path deepest = dir.path();
  // The root record adds no part, so the deepest directory is kMaxDepth - 1 "d" parts below dir.
  for (size_t level = 1; level < packed_tree::kMaxDepth; ++level) deepest /= "d";
  EXPECT_TRUE(fs::is_directory(deepest));
}

TEST(StagedPatchTest, ACutOrBadPackageChangesNothingInstalled) {
  // The root "c\" and the existing C/D/OLD differ only in case, so a whole install would replace
  // OLD's content through the root's directory.
  const Packed packed = Packed()
                            .Root("c\\")
                            .Record("", 1)
                            .Record("d\\", 0)
                            .Files(2)
                            .File("d\\", "one", "111")
                            .File("d\\", "old", "new content")
                            .Files(1)
                            .File("", "two", "22");
  // Every cut length from 0 up to, but not including, the full size must throw ReadError and leave
  // OLD's old content and all names exactly as they were.
  for (size_t size = 0; size < packed.Size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    TempDir dir;
    WriteFile(dir / "C/D/OLD", "old content");
    const auto before = Snapshot(dir.path());
    EXPECT_THROW(InstallPatch(packed, dir.path(), size), ReadError);
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

TEST(StagedPatchTest, InstallMatchesCaseAndKeepsPermissions) {
  TempDir dir;
  WriteFile(dir / "Art/X.jpg", "old");
  fs::permissions(dir / "Art/X.jpg", fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::owner_exec);
  // "ART\x.JPG" is listed among the root's files, yet it lands in the existing Art/X.jpg, so
  // placement follows the file's directory string matched without case. The new directory is
  // created under the existing spelling Art.
  InstallPatch(Packed()
                   .Root("")
                   .Record("", 1)
                   .Record("art\\", 1)
                   .Record("art\\new\\", 0)
                   .Files(1)
                   .File("art\\new\\", "n.txt", "n")
                   .Files(0)
                   .Files(2)
                   .File("ART\\", "x.JPG", "new")
                   .File("", "top", "t"),
               dir.path());
  EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"Art/", ""},
                                                                      {"Art/X.jpg", "new"},
                                                                      {"Art/new/", ""},
                                                                      {"Art/new/n.txt", "n"},
                                                                      {"top", "t"}}));
  // Replacing the content keeps the mode the existing file had, owner execute included.
  EXPECT_EQ(fs::status(dir / "Art/X.jpg").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
}

TEST(StagedPatchTest, AFailedInstallTakesBackWhatItAdded) {
  TempDir dir;
  WriteFile(dir / "kept.txt", "old");
  // A file cannot be created where a directory stands, so this entry makes Install throw
  // FileCreateError after other entries may have been placed.
  fs::create_directories(dir / "zz/in-the-way");  // a directory where the patch has a file
  const auto packed = Packed()
                          .Root("")
                          .Record("", 1)
                          .Record("new\\", 0)
                          .Files(1)
                          .File("new\\", "a", "a")
                          .Files(2)
                          .File("", "kept.txt", "replaced")
                          .File("zz\\", "in-the-way", "file");
  EXPECT_THROW(InstallPatch(packed, dir.path()), FileCreateError);
  // Whether kept.txt was replaced before the failure depends on the order entries are met.
  auto after = Snapshot(dir.path());
  after.erase("kept.txt");
  // Both the new directory and its file are gone afterwards, while zz and its directory, which
  // were there before, remain.
  EXPECT_EQ(after, (std::map<std::string, std::string>{{"zz/", ""}, {"zz/in-the-way/", ""}}));
}

}  // namespace
}  // namespace vrh
