/*
 * Tests the launcher's start-up in a temporary program directory: which version files, settings
 * and folders it creates or reads, how it cleans the JAVA_VERSION section, and that bad files end
 * it with an exception.
 */
#include "app/Launcher.h"

#include <gtest/gtest.h>

#include "app/LauncherFixture.h"
#include "core/Errors.h"

namespace vrh {
namespace {

using test::ReadFile;
using test::WriteFile;

// A version file as a first start writes it: four zero bytes, read back as version 0.
const std::string kZero("\0\0\0\0", 4);

TEST(LauncherStartUpTest, FirstStartInAnEmptyDirectoryCreatesTheFilesItNeeds) {
  test::ProgramDirFixture program;
  // Set beforehand so the checks below show that Start resets them.
  program.state.LatestDataVersion = 9;
  program.state.UpdateFailed = true;
  program.Start();

  EXPECT_EQ(ReadFile(program.dir / "vrh.dat"), kZero);
  EXPECT_EQ(ReadFile(program.dir / "vrhc.dat"), kZero);
  EXPECT_TRUE(std::filesystem::is_directory(program.dir / "Log"));
  EXPECT_EQ(program.state.InstalledDataVersion, 0);
  EXPECT_EQ(program.state.LatestDataVersion, 0);
  EXPECT_FALSE(program.state.UpdateFailed);
  for (const char* key : {"MAJOR_VERSION", "MINOR_VERSION", "RELEASE", "BUILD"}) {
    // No executable sits in the directory, so each EXE_VERSION part is stored as 0.
    EXPECT_EQ(program.Setting("EXE_VERSION", key), "0") << key;
  }
  // No JAVA_VERSION section to clean: the clean-up is tried again at the next start.
  EXPECT_EQ(program.Setting("START_UP", "DELETED_DUPLICATE_JAVA_VERSIONS"), "<absent>");
}

TEST(LauncherStartUpTest, ReadsExistingFilesWhateverTheirLetterCase) {
  test::ProgramDirFixture program;
  // Upper-case names and a fifth byte after the first four still give a readable version.
  WriteFile(program.dir / "VRH.dat", std::string("\x05\0\0\0\x07", 5));
  WriteFile(program.dir / "VRHC.dat", std::string("\x02\0\0\0", 4));
  std::filesystem::copy_file(VRH_VERSIONED_EXE, program.dir / "VRH.EXE");
  WriteFile(program.dir / "vrh.cfg",
            "[JAVA_VERSION]\r\nVERSION=old\r\nstray\r\n\r\n[CONFIG]\r\nCPU=1\r\n");
  program.Start();

  EXPECT_EQ(program.state.InstalledDataVersion, 5);
  EXPECT_EQ(program.state.InstalledClientVersion, 2);
  // The upper-case file is used, and no lower-case copy is made beside it.
  EXPECT_FALSE(std::filesystem::exists(program.dir / "vrhc.dat"));
  EXPECT_EQ(program.Setting("EXE_VERSION", "MAJOR_VERSION") + "." +
                program.Setting("EXE_VERSION", "MINOR_VERSION") + "." +
                program.Setting("EXE_VERSION", "RELEASE") + "." +
                program.Setting("EXE_VERSION", "BUILD"),
            VRH_PROJECT_VERSION);
  EXPECT_EQ(program.Setting("START_UP", "DELETED_DUPLICATE_JAVA_VERSIONS"), "TRUE");
  // The clean-up drops the line without a key from JAVA_VERSION and leaves the other sections
  // alone.
  EXPECT_EQ(ReadFile(program.dir / "vrh.cfg").find("stray"), std::string::npos);
  EXPECT_EQ(program.Setting("CONFIG", "CPU"), "1");
}

TEST(LauncherStartUpTest, RunsTheJavaCleanUpOnlyWhenTheFlagIsExactlyFalse) {
  test::ProgramDirFixture program;
  const std::string settings =
      "[START_UP]\r\nDELETED_DUPLICATE_JAVA_VERSIONS=false\r\n[JAVA_VERSION]\r\nVERSION=a\r\n"
      "stray\r\n";
  WriteFile(program.dir / "vrh.cfg", settings);
  program.Start();
  // A lower-case false skips the clean-up, so the stray line stays.
  EXPECT_NE(ReadFile(program.dir / "vrh.cfg").find("stray"), std::string::npos);
}

// Any failure ends the start-up by an exception (the program then ends without a window).
TEST(LauncherStartUpTest, FailuresEndTheStartUp) {
  struct Case {
    const char* name;
    void (*prepare)(const std::filesystem::path& dir);
  };
  const Case cases[] = {
      {"data version file of three bytes",
       [](const std::filesystem::path& dir) { WriteFile(dir / "vrh.dat", "abc"); }},
      {"empty client-code version file",
       [](const std::filesystem::path& dir) { WriteFile(dir / "VRHC.dat", ""); }},
      {"settings file that cannot be written",
       [](const std::filesystem::path& dir) {
         // A directory at the settings path makes every write to it fail.
         std::filesystem::create_directory(dir / "vrh.cfg");
       }},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case keeps one case's files out of the next.
    test::ProgramDirFixture program;
    c.prepare(program.dir.path());
    EXPECT_ANY_THROW(program.Start()) << c.name;
  }
}

TEST(LauncherStartUpTest, ProgramDirIsTheExecutablesDirectory) {
  // The program directory is the executable's parent folder.
  EXPECT_EQ(ProgramDirOf("/opt/game/vrh.exe"), std::filesystem::path("/opt/game"));
}

}  // namespace
}  // namespace vrh
