/*
 * Tests SweepLeftovers, which deletes the program's own temporary files, staging directories and
 * stale resume downloads below the program directory and returns how many it removed. Names that
 * differ from its patterns, temporary files outside the top-level directory, and anything reached
 * through a directory link stay untouched. A kept resume download must be for a data or client
 * version newer than the one installed.
 */
#include "core/Leftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;

TEST(LeftoversTest, SweepsOnlyOurOwnLeftoversBelowTheProgramDirectory) {
  test::TempDir top;
  const fs::path dir = top / "install";
  // The expected matches are these. ".vrh-part" with any suffix matches at any depth.
  // "vrh.cfg.tmp", "vrh.dat.tmp" and "VRHC.dat.tmp" followed by exactly six characters match only
  // at the top. A staging directory counts as one removal, together with its contents.
  for (const char* ours : {".vrh-part7", "client/deep/.vrh-partAb12Cd", "vrh.cfg.tmpXy12Zz",
                           "vrh.dat.tmp000000", "VRHC.dat.tmpQWERTY",
                           ".vrh-staging-0123456789ab/art/x.jpg"}) {
    test::WriteFile(dir / ours, "left over");
  }
  // The kept names miss a pattern in one way each: no suffix, a suffix of eight characters,
  // another stem, or the right name one level down. Directories emptied by the sweep stay too.
  const std::map<std::string, std::string> kept = {
      {"vrh.cfg", "cfg"},
      {"vrh.cfg.tmp", "not our pattern"},
      {"vrh.cfg.tmpToolong1", "not our pattern"},
      {"other.cfg.tmpXy12Zz", "not ours"},
      {"client/vrh.cfg.tmpXy12Zz", "not where we make them"},
      {"client/", ""},
      {"client/deep/", ""},
  };
  for (const auto& [name, content] : kept) {
    if (!name.ends_with("/")) test::WriteFile(dir / name, content);
  }
  test::WriteFile(top / "elsewhere/.vrh-part1", "not below the program directory");
  // The link leads outside the program directory. The sweep must not follow it, so .vrh-part1
  // there survives.
  fs::create_directory_symlink(top / "elsewhere", dir / "link");

  EXPECT_EQ(SweepLeftovers(ProgramPaths(dir)), 6u);

  // The link is removed so that the snapshot compares only real entries.
  fs::remove(dir / "link");
  EXPECT_EQ(test::Snapshot(dir), kept);
  EXPECT_TRUE(fs::exists(top / "elsewhere/.vrh-part1"));
}

// A download kept to be resumed stays while the installation still needs its version.
TEST(LeftoversTest, KeepsADownloadToResumeOnlyWhileItsVersionIsStillNeeded) {
  test::TempDir dir;
  test::WriteFile(dir / "vrh.dat", std::string("\x0b\0\0\0", 4));   // data version 11
  test::WriteFile(dir / "VRHC.dat", std::string("\x03\0\0\0", 4));  // client code 3
  const std::map<std::string, std::string> needed = {
      {".vrh-resume-vrh12.ecd", "next data patch"},
      {".vrh-resume-vrhc4.ecd", "newer client code"},
      {"VRHC.dat", std::string("\x03\0\0\0", 4)},
      {"vrh.dat", std::string("\x0b\0\0\0", 4)},
  };
  for (const auto& [name, content] : needed) test::WriteFile(dir / name, content);
  // These are swept: resume files for versions that are installed already (data 11, client 3), one
  // with no version, one with an extra suffix, one with another stem, and one in a subdirectory.
  // That makes 6 removals.
  for (const char* gone : {".vrh-resume-vrh11.ecd", ".vrh-resume-vrhc3.ecd",
                           ".vrh-resume-vrh.ecd", ".vrh-resume-vrh12.ecd.sig",
                           ".vrh-resume-other12.ecd", "art/.vrh-resume-vrh12.ecd"}) {
    test::WriteFile(dir / gone, "no longer needed, or not where it is kept");
  }

  EXPECT_EQ(SweepLeftovers(ProgramPaths(dir.path())), 6u);

  std::map<std::string, std::string> left = test::Snapshot(dir.path());
  // The file inside art/ is swept, but the directory itself remains, so it is left out of the
  // comparison.
  left.erase("art/");
  EXPECT_EQ(left, needed);
}

}  // namespace
}  // namespace vrh
