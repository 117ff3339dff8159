/*
 * Tests case-insensitive name handling and program file names. EqualsNoCase folds only ASCII
 * letters. ResolveNoCase returns an existing file in whatever case it is spelled, preferring the
 * exact spelling and then the first name in order, and keeps a new name as given. ProgramPaths
 * derives every program file name from the short name "vrh" through this lookup. Further checks
 * cover spotting client-code package names and escaping control characters for the terminal.
 */
#include "core/FileNames.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/ProgramPaths.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

TEST(FileNamesTest, ComparesAsciiLettersWithoutCase) {
  EXPECT_TRUE(EqualsNoCase("VRHC.dat", "vrhc.DAT"));
  EXPECT_FALSE(EqualsNoCase("vrhc.dat", "vrhc.da"));
  // '_' (0x5F) and 0x7F differ by 0x20 just as 'a' and 'A' do, yet they are not letters, so they
  // must not match.
  EXPECT_FALSE(EqualsNoCase("a_", "A\x7f"));
  EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));  // only ASCII letters fold
}

// The same file as expected (on a file system that ignores case, a name in any spelling is).
void ExpectSameFile(const std::filesystem::path& found, const std::filesystem::path& expected) {
  // The error_code overload returns false for a missing path instead of throwing.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(found, expected, error)) << found << " " << expected;
}

TEST(FileNamesTest, FindsAnExistingFileWhateverItsCase) {
  test::TempDir dir;
  test::WriteFile(dir / "VRHC.DAT", "x");
  for (const char* name : {"VRHC.dat", "vrhc.dat", "VRHC.DAT"}) {
    SCOPED_TRACE(name);
    ExpectSameFile(ResolveNoCase(dir.path(), name), dir / "VRHC.DAT");
  }
}

TEST(FileNamesTest, PrefersTheExactSpellingThenNameOrder) {
  test::TempDir dir;
  test::WriteFile(dir / "vrh.cfg", "1");
  if (std::filesystem::exists(dir / "VRH.CFG")) {
    GTEST_SKIP() << "this file system ignores case: names differing in case are one file";
  }
  test::WriteFile(dir / "VRH.cfg", "2");
  test::WriteFile(dir / "Vrh.cfg", "3");
  // The exact spelling wins even though other spellings exist.
  EXPECT_EQ(ResolveNoCase(dir.path(), "Vrh.cfg"), dir / "Vrh.cfg");
  // With no exact match, byte order decides: 'R' (0x52) sorts before 'r' (0x72), so "VRH.cfg"
  // comes before "Vrh.cfg" and "vrh.cfg".
  EXPECT_EQ(ResolveNoCase(dir.path(), "VRH.CFG"), dir / "VRH.cfg");
}

TEST(FileNamesTest, NewNamesKeepTheirSpelling) {
  test::TempDir dir;
  EXPECT_EQ(ResolveNoCase(dir.path(), "VRHC.dat"), dir / "VRHC.dat");
  // Even under a missing directory, the name is simply joined on.
  EXPECT_EQ(ResolveNoCase(dir / "missing-dir", "x"), dir / "missing-dir" / "x");
}

TEST(ProgramPathsTest, BuildsEveryNameFromTheShortName) {
  test::TempDir dir;
  test::WriteFile(dir / "VRH.dat", "");
  test::WriteFile(dir / "log" / "BetaErrorLog.OUT", "");
  // Only the data version file and the error log exist, so only those two take the spelling found
  // on disk; the others keep the lower-case built names.
  const ProgramPaths paths(dir.path());
  ExpectSameFile(paths.DataVersionFile(), dir / "VRH.dat");
  EXPECT_EQ(paths.ClientVersionFile(), dir / "vrhc.dat");
  EXPECT_EQ(paths.SettingsFile(), dir / "vrh.cfg");
  EXPECT_EQ(paths.LauncherExe(), dir / "vrh.exe");
  EXPECT_EQ(paths.ClientCodeFile(), dir / "vrhc.ecd");
  ExpectSameFile(paths.ErrorLog(), dir / "log" / "BetaErrorLog.OUT");
}

// The update server's file names count too: "vrhc" anywhere, letter case significant.
TEST(ProgramPathsTest, TellsTheClientCodePackageByItsName) {
  EXPECT_EQ(ClientCodePackage("vrh"), "vrhc");
  for (const auto& [name, clientCode] :
       {std::pair{"vrhc", true}, std::pair{"vrh", false}, std::pair{"vrhc3.ecd", true},
        std::pair{"xvrhcx", true}, std::pair{"vrh12.ecd", false}, std::pair{"VRHC3.ecd", false},
        std::pair{"", false}}) {
    // For example, "VRHC3.ecd" fails only because of its case, while "xvrhcx" passes because the
    // name may appear anywhere.
    EXPECT_EQ(IsClientCodePackage(name, "vrh"), clientCode) << name;
  }
}

TEST(FileNamesTest, EscapesControlCharactersForTheTerminal) {
  EXPECT_EQ(EscapeControls("art\\x.jpg"), "art\\x.jpg");
  // Control bytes become \x and two lower-case hex digits; a backslash already in the text is left
  // alone.
  EXPECT_EQ(EscapeControls("a\x1b[2Jb\r\n\x7f\x01"), "a\\x1b[2Jb\\x0d\\x0a\\x7f\\x01");
  // Bytes from 0x80 upward are not controls, so UTF-8 text passes unchanged.
  EXPECT_EQ(EscapeControls("caf\xc3\xa9"), "caf\xc3\xa9");  // UTF-8 passes
}

}  // namespace
}  // namespace vrh
