#include "core/FileNames.h"

#include <gtest/gtest.h>

#include "core/ProgramPaths.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

TEST(FileNamesTest, ComparesAsciiLettersWithoutCase) {
  EXPECT_TRUE(EqualsNoCase("VRHC.dat", "vrhc.DAT"));
  EXPECT_FALSE(EqualsNoCase("vrhc.dat", "vrhc.da"));
  EXPECT_FALSE(EqualsNoCase("a_", "A\x7f"));
  EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));  // only ASCII letters fold
}

TEST(FileNamesTest, FindsAnExistingFileWhateverItsCase) {
  test::TempDir dir;
  test::WriteFile(dir / "VRHC.DAT", "x");
  for (const char* name : {"VRHC.dat", "vrhc.dat", "VRHC.DAT"}) {
    EXPECT_EQ(ResolveNoCase(dir.path(), name), dir / "VRHC.DAT") << name;
  }
}

TEST(FileNamesTest, PrefersTheExactSpellingThenNameOrder) {
  test::TempDir dir;
  test::WriteFile(dir / "vrh.cfg", "1");
  test::WriteFile(dir / "VRH.cfg", "2");
  test::WriteFile(dir / "Vrh.cfg", "3");
  EXPECT_EQ(ResolveNoCase(dir.path(), "Vrh.cfg"), dir / "Vrh.cfg");
  EXPECT_EQ(ResolveNoCase(dir.path(), "VRH.CFG"), dir / "VRH.cfg");
}

TEST(FileNamesTest, NewNamesKeepTheirSpelling) {
  test::TempDir dir;
  EXPECT_EQ(ResolveNoCase(dir.path(), "VRHC.dat"), dir / "VRHC.dat");
  EXPECT_EQ(ResolveNoCase(dir / "missing-dir", "x"), dir / "missing-dir" / "x");
}

TEST(ProgramPathsTest, BuildsEveryNameFromTheShortName) {
  test::TempDir dir;
  test::WriteFile(dir / "VRH.dat", "");
  test::WriteFile(dir / "log" / "BetaErrorLog.OUT", "");
  const ProgramPaths paths(dir.path());
  EXPECT_EQ(paths.DataVersionFile(), dir / "VRH.dat");
  EXPECT_EQ(paths.ClientVersionFile(), dir / "vrhc.dat");
  EXPECT_EQ(paths.SettingsFile(), dir / "vrh.cfg");
  EXPECT_EQ(paths.LauncherExe(), dir / "vrh.exe");
  EXPECT_EQ(paths.ClientCodeFile(), dir / "vrhc.ecd");
  EXPECT_EQ(paths.ErrorLog(), dir / "log" / "BetaErrorLog.OUT");
}

}  // namespace
}  // namespace vrh
