/*
 * Tests the record of installed files and the installation check built on it. The record maps each
 * file's normalised name to the latest patch that wrote it, its size and its Blake2b digest, and
 * it also keeps the set of patches it covers. It is saved as text, and a damaged text is refused.
 * PatchOf builds a small packed tree. InstallPatch takes a patch through the same steps as a
 * fetch: unpack into staging, move into place, record what was written, then write the data
 * version. CheckInstallation compares the files on disk with that record and with the data
 * version.
 */
#include "core/InstalledFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/CDirectory.h"
#include "core/Errors.h"
#include "core/InstallationCheck.h"
#include "core/PackedBuilder.h"
#include "core/ProgramPaths.h"
#include "core/StagedPatch.h"
#include "core/VersionFile.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::Packed;
using test::TempDir;
using test::WriteFile;

// Hashes the text's bytes, so the digests the test expects can be compared with those the record
// stores.
Blake2b::Digest DigestOf(std::string_view text) {
  return Blake2b::Of({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Describes one written file the way staging reports it: the path spelled as given, the content
// length, and the digest of the content.
WrittenFile Written(std::string path, std::string_view content) {
  return {.path = std::move(path), .size = content.size(), .digest = DigestOf(content)};
}

// A file of a patch: {directory ("" or one level, as "art\\"), name, content}.
struct PatchFile {
  std::string directory;
  const char* name;
  const char* content;
};

// The root's record nests one record for each directory the files name.
Packed PatchOf(const std::vector<PatchFile>& files) {
  // A std::map keeps the directories sorted, so the nested records always come out in a fixed
  // order.
  std::map<std::string, std::vector<PatchFile>> byDirectory;
  for (const PatchFile& file : files) byDirectory[file.directory].push_back(file);
  // The root's files are copied out before the erase. The erase also removes the "" key that
  // operator[] creates when no root files exist, so the nested count below covers only real
  // directories.
  const std::vector<PatchFile> inRoot = byDirectory[""];
  byDirectory.erase("");
  Packed packed;
  // The root record declares as many nested records as there are directories. For example, files
  // in "art\\", "snd\\" and "" give a count of 2.
  packed.Root("").Record("", static_cast<int32_t>(byDirectory.size()));
  // Each list of files is preceded by its count, which is the layout that Packed::Files and File
  // produce.
  const auto addFiles = [&packed](const std::vector<PatchFile>& records) {
    packed.Files(static_cast<int32_t>(records.size()));
    for (const PatchFile& file : records) packed.File(file.directory, file.name, file.content);
  };
  for (const auto& [directory, records] : byDirectory) {
    // A directory record nests nothing further and is followed straight away by its own files.
    packed.Record(directory, 0);
    addFiles(records);
  }
  // The root's own files come after every nested record.
  addFiles(inRoot);
  return packed;
}

// Installs the patch as the fetch does: unpacked aside, moved into place, recorded, and the
// data version advanced.
void InstallPatch(const ProgramPaths& paths, int32_t version, const Packed& packed,
                  const std::set<std::string>* only = nullptr) {
  // Staging is created in the program directory. Install then moves the unpacked files into place,
  // and only after that are they recorded and the version advanced.
  StagedPatch staged(paths.Dir());
  CStream stream = packed.Stream();
  // When only is not null, only the listed package paths are written. The second InstallationCheck
  // test relies on this.
  CDirectory().ExtractPackage(stream, staged, only);
  staged.Install();
  // staged.Written() lists just the files that were actually written. The record merges them with
  // what it already holds, so a partial reapply keeps the other entries.
  RecordInstalledFiles(paths.InstalledFilesRecord(), version, staged.Written());
  VersionFile(paths.DataVersionFile()).Write(version);
}

// Patch 3 renames "Art\\B.txt" as "art/./b.TXT". Both reduce to the key "art\\b.txt". The entry
// keeps patch 3's spelling with the separator normalised and the dot part dropped, and its size
// becomes 5 from "three". Patches 2 and 3 are covered, so Uncovered(4) leaves 1 and 4.
// DescribePatches joins runs: 1,2,3 becomes "1-3" and 7,8 becomes "7-8". A record file that does
// not exist loads as empty and does not throw.
TEST(InstalledFilesTest, KeepsEachFilesLatestPatchAndTheCoveredPatchesAcrossASave) {
  TempDir dir;
  InstalledFiles record;
  record.Record(2, std::vector{Written("Art\\B.txt", "two"), Written("c.txt", "sea")});
  record.Record(3, std::vector{Written("art/./b.TXT", "three")});
  record.Save(dir / "vrh.files");

  const InstalledFiles loaded = InstalledFiles::Load(dir / "vrh.files");
  ASSERT_EQ(loaded.Entries().size(), 2u);
  const InstalledFiles::Entry& art = loaded.Entries().at("art\\b.txt");
  EXPECT_EQ(art.patch, 3);
  EXPECT_EQ(art.path, "art\\b.TXT");
  EXPECT_EQ(art.size, 5u);
  EXPECT_EQ(art.digest, DigestOf("three"));
  EXPECT_EQ(loaded.Entries().at("c.txt").patch, 2);
  EXPECT_EQ(loaded.Uncovered(4), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(InstalledFiles::DescribePatches(std::vector{1, 2, 3, 5, 7, 8}), "1-3, 5, 7-8");
  EXPECT_TRUE(InstalledFiles::Load(dir / "none").Empty());
}

TEST(InstalledFilesTest, ADamagedRecordIsRefusedAndBegunAnewByTheNextPatch) {
  // A digest field of 128 characters. The fourth case cuts it one character short.
  const std::string digest(128, 'a');
  // The cases are, in order: an empty file, an unknown format number, a patch range that is not a
  // number, a short digest, a line with no name, and a patch that is not a number.
  const std::vector<std::string> damaged = {
      "",
      "vrh installed files 2\npatches 1\n",
      "vrh installed files 1\npatches 1-x\n",
      "vrh installed files 1\npatches 1\n1\t3\t" + digest.substr(1) + "\ta.txt\n",
      "vrh installed files 1\npatches 1\n1\t3\t" + digest + "\n",
      "vrh installed files 1\npatches 1\nx\t3\t" + digest + "\ta.txt\n",
  };
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    TempDir dir;
    WriteFile(dir / "vrh.files", content);
    EXPECT_THROW(InstalledFiles::Load(dir / "vrh.files"), ReadError);
    // A record that cannot be read does not stop recording. A new record is started that holds
    // only patch 4, so the patch 1 it claimed is no longer counted, and 1 to 3 show as uncovered.
    RecordInstalledFiles(dir / "vrh.files", 4, std::vector{Written("b.txt", "bee")});
    const InstalledFiles begun = InstalledFiles::Load(dir / "vrh.files");
    EXPECT_EQ(begun.Entries().size(), 1u);
    EXPECT_EQ(begun.Uncovered(4), (std::vector<int32_t>{1, 2, 3}));
  }
}

// Two patches, the second replacing a file of the first under another letter case; then files
// deleted, damaged at the same size, lengthened, and one renamed in letter case only.
TEST(InstallationCheckTest, NamesMissingAndDamagedFilesWithThePatchOfTheirLatestVersion) {
  // Patch 2 replaces a.jpg under upper-case names. A single check therefore counts 5 files, not 6,
  // and blames changes to a.jpg on patch 2.
  TempDir dir;
  const ProgramPaths paths(dir.path());
  InstallPatch(paths, 1, PatchOf({{"art\\", "a.jpg", "one"}, {"art\\", "b.jpg", "bee"},
                                  {"snd\\", "c.wav", "sea"}, {"", "e.txt", "eee"}}));
  InstallPatch(paths, 2, PatchOf({{"ART\\", "A.JPG", "one, again"}, {"", "d.txt", "dee"}}));
  EXPECT_TRUE(CheckInstallation(paths).faults.empty());

  // The damage done: c.wav is deleted; d.txt keeps its size but changes content; a.jpg is
  // lengthened; b.jpg changes letter case only; e.txt is replaced by a directory. The expected
  // faults show that the case-only rename is not reported and the directory counts as missing.
  fs::remove(dir / "snd/c.wav");
  WriteFile(dir / "d.txt", "DEE");
  WriteFile(dir / "art/a.jpg", "one, again!");
  fs::rename(dir / "art/b.jpg", dir / "art/B.JPG");
  fs::remove(dir / "e.txt");
  fs::create_directory(dir / "e.txt");

  const InstallationCheck check = CheckInstallation(paths);
  EXPECT_TRUE(check.recordFound);
  EXPECT_EQ(check.filesChecked, 5u);
  EXPECT_TRUE(check.uncovered.empty());
  using Kind = FileFault::Kind;
  std::vector<std::tuple<Kind, std::string, int32_t>> faults;
  // The faults are flattened into tuples so the whole ordered list can be compared at once. Each
  // fault is reported under the record's spelling, such as "ART\\A.JPG".
  for (const FileFault& fault : check.faults) faults.emplace_back(fault.kind, fault.path, fault.patch);
  EXPECT_EQ(faults, (std::vector<std::tuple<Kind, std::string, int32_t>>{
                        {Kind::kDamaged, "ART\\A.JPG", 2},
                        {Kind::kDamaged, "d.txt", 2},
                        {Kind::kMissing, "e.txt", 1},
                        {Kind::kMissing, "snd\\c.wav", 1},
                    }));
  // Faults fall under patches 1 and 2, so both must be fetched again. FaultsByPatch(1) names only
  // the files that a repair from patch 1 has to write.
  EXPECT_EQ(check.PatchesToFetch(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(check.FaultsByPatch().at(1), (std::set<std::string>{"e.txt", "snd\\c.wav"}));
}

// Putting back one file of a patch writes only that one, and the record keeps the others.
TEST(InstallationCheckTest, APatchReappliedForSomeFilesWritesOnlyThoseAndChecksEveryName) {
  TempDir dir;
  const ProgramPaths paths(dir.path());
  const Packed patch = PatchOf({{"art\\", "a.jpg", "one"}, {"art\\", "b.jpg", "bee"}});
  InstallPatch(paths, 1, patch);
  fs::remove(dir / "art/a.jpg");
  WriteFile(dir / "art/b.jpg", "local change the repair must not touch");

  // Only the deleted file is asked for, so b.jpg's local change must survive the reapply.
  const std::set<std::string> only = {"art\\a.jpg"};
  InstallPatch(paths, 1, patch, &only);
  EXPECT_EQ(test::ReadFile(dir / "art/a.jpg"), "one");
  EXPECT_EQ(test::ReadFile(dir / "art/b.jpg"), "local change the repair must not touch");
  EXPECT_EQ(InstalledFiles::Load(paths.InstalledFilesRecord()).Entries().size(), 2u);

  StagedPatch staged(dir.path());
  // The "..\\" entry is not among those asked for, yet extraction still throws. Every name in the
  // package is checked, not only the selected ones.
  CStream refused = PatchOf({{"art\\", "a.jpg", "one"}, {"..\\", "b.jpg", "out"}}).Stream();
  EXPECT_THROW(CDirectory().ExtractPackage(refused, staged, &only), UnsafePathError);
}

TEST(InstallationCheckTest, SaysWhichInstalledPatchesItsRecordDoesNotCover) {
  TempDir dir;
  const ProgramPaths paths(dir.path());
  // With data version 2 and no record, the check reports the record as missing and patches 1 and 2
  // as uncovered.
  VersionFile(paths.DataVersionFile()).Write(2);
  const InstallationCheck none = CheckInstallation(paths);
  EXPECT_FALSE(none.recordFound);
  EXPECT_EQ(none.uncovered, (std::vector<int32_t>{1, 2}));

  // The record now covers only patch 3, so patches 1 and 2 stay uncovered even though the data
  // version moves past them.
  InstallPatch(paths, 3, PatchOf({{"", "new.txt", "new"}}));
  const InstallationCheck partial = CheckInstallation(paths);
  EXPECT_TRUE(partial.recordFound);
  EXPECT_EQ(partial.filesChecked, 1u);
  EXPECT_EQ(partial.uncovered, (std::vector<int32_t>{1, 2}));
}

}  // namespace
}  // namespace vrh
