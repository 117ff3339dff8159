#include "platform/FileVersion.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/FileHandle.h"
#include "core/LittleEndian.h"
#include "platform/ElfVersionNote.h"
#include "platform/PeVersionResource.h"
#include "platform/StrToInt.h"
#include "platform/TestPrograms.h"

namespace vrh {
namespace {

using test::TempDir;

// A version resource with one string table; the FileVersion text and the table's
// language/code-page key vary.
std::string VersionScript(const std::string& table, const std::string& fileVersion) {
  return "1 VERSIONINFO\nFILEVERSION 9,8,7,6\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n"
         "  BLOCK \"" +
         table +
         "\"\n  BEGIN\n"
         "   VALUE \"CompanyName\", \"Test\"\n"
         "   VALUE \"FileVersion\", \"" +
         fileVersion +
         "\"\n"
         "   VALUE \"ProductName\", \"Fixture\"\n"
         "  END\n END\n BLOCK \"VarFileInfo\"\n BEGIN\n  VALUE \"Translation\", 0x409, 1252\n"
         " END\nEND\n";
}

constexpr const char* k64Bit = "x86_64-w64-mingw32-";
constexpr const char* k32Bit = "i686-w64-mingw32-";

// Builds a real (tiny) Windows executable with mingw-w64's binutils for the tool prefix (64-bit
// by default), which scripts/setup installs: an entry point that returns and, when script is not
// empty, the resources it describes.
std::filesystem::path BuildPe(const TempDir& dir, const std::string& name,
                              const std::string& script, const std::string& tools = k64Bit) {
  // An ASSERT inside a void lambda only leaves the lambda, but the failure is still recorded for
  // the test.
  const auto run = [&](std::vector<std::string> argv) {
    const test::ChildResult result = test::RunChild(argv, dir.path());
    ASSERT_EQ(result.exitStatus, 0) << argv[0] << ": " << result.output;
  };
  // The entry point does nothing but return.
  test::WriteFile(dir / "start.s", ".globl _start\n_start:\n  ret\n");
  // The link command is built first so that the resource object can be appended when there is one.
  std::vector<std::string> link = {tools + "ld", "-e", "_start", "start.o", "-o", name};
  run({tools + "as", "start.s", "-o", "start.o"});
  if (!script.empty()) {
    test::WriteFile(dir / (name + ".rc"), script);
    run({tools + "windres", "--preprocessor=cpp", "-i", name + ".rc", "-o", name + ".res.o"});
    link.push_back(name + ".res.o");
  }
  run(link);
  return dir / name;
}

// The executables are built once for the suite.
class FileVersionTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = std::make_unique<TempDir>();
    // Every test that uses s_withVersion reads this one build instead of rebuilding it.
    s_withVersion = BuildPe(*s_dir, "with.exe", VersionScript("040904E4", "1.2.3.4"));
  }
  static void TearDownTestSuite() { s_dir.reset(); }

  // A unique_ptr makes the directory exist from suite set-up until TearDownTestSuite removes it,
  // instead of for the whole program.
  static inline std::unique_ptr<TempDir> s_dir;
  static inline std::filesystem::path s_withVersion;
};

TEST_F(FileVersionTest, ReadsTheUsEnglishFileVersionOfAWindowsExecutable) {
  EXPECT_EQ(GetFileInformation(s_withVersion).ToString(), "1.2.3.4");
  EXPECT_EQ(GetFileInformation(BuildPe(*s_dir, "short.exe", VersionScript("040904e4", "1.2"))),
            (FileVersion{1, 0, 0, 0}));
}

TEST_F(FileVersionTest, ReadsA32BitExecutableToo) {
  EXPECT_EQ(
      GetFileInformation(BuildPe(*s_dir, "pe32.exe", VersionScript("040904E4", "5.6.7.8"), k32Bit))
          .ToString(),
      "5.6.7.8");
}

TEST_F(FileVersionTest, ExecutablesWithoutThatValueGiveZeros) {
  // An empty script links no resources at all.
  EXPECT_EQ(GetFileInformation(BuildPe(*s_dir, "none.exe", "")), FileVersion{});
  EXPECT_EQ(
      GetFileInformation(BuildPe(*s_dir, "unicode.exe", VersionScript("040904B0", "1.2.3.4"))),
      FileVersion{});
  // Resources, but no version resource.
  EXPECT_EQ(GetFileInformation(BuildPe(*s_dir, "strings.exe",
                                       "STRINGTABLE\nBEGIN\n 1 \"FileVersion 1.2.3.4\"\nEND\n")),
            FileVersion{});
}

TEST_F(FileVersionTest, ANonNumberPartRaises) {
  // ConvertError passes out of GetFileInformation rather than turning into zeros.
  EXPECT_THROW(GetFileInformation(BuildPe(*s_dir, "bad.exe", VersionScript("040904E4", "1.x.3.4"))),
               ConvertError);
}

TEST_F(FileVersionTest, TruncatedOrCorruptExecutablesNeverReadOutsideTheFile) {
  std::vector<uint8_t> bytes = ReadWholeFile(s_withVersion);
  // Tries every prefix length. Most prefixes give nothing, but any text that is found must be the
  // full version.
  for (size_t length = 0; length < bytes.size(); ++length) {
    // Cuts inside the trailing symbol table keep the resource whole.
    const std::optional<std::string> text =
        ReadPeFileVersion(std::span<const uint8_t>(bytes.data(), length));
    if (text) {
      EXPECT_EQ(*text, "1.2.3.4") << length;
    }
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    const uint8_t original = bytes[at];
    // Each byte gets three extreme values. The results are ignored; the run only has to finish
    // without reading outside the buffer.
    for (uint8_t corrupt : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
      bytes[at] = corrupt;
      (void)ReadPeFileVersion(bytes);
    }
    bytes[at] = original;
  }
  // After every byte is restored, the version reads again, which shows the buffer is intact.
  EXPECT_EQ(ReadPeFileVersion(bytes), "1.2.3.4");
}

TEST(FileVersion, OurOwnBuildCarriesTheProjectVersion) {
  // The built swapper's own version, read from its ELF note, must equal the project version.
  EXPECT_EQ(GetFileInformation(VRH_PATCHSWAP_EXE).ToString(), VRH_PROJECT_VERSION);
}

TEST(FileVersion, TruncatedOrCorruptElfFilesNeverReadOutsideTheFile) {
  std::vector<uint8_t> bytes = ReadWholeFile(VRH_PATCHSWAP_EXE);
  ASSERT_EQ(ReadElfVersionNote(bytes), VRH_PROJECT_VERSION);
  // The section header table sits at the end; every cut before its end loses the note.
  for (size_t length = 0; length < bytes.size(); length += 1 + length / 8) {
    // The step 1 + length/8 walks lengths 0, 1, … 8, 10, 12, …, growing about an eighth each time,
    // so cuts stay dense near the start without trying every length.
    EXPECT_FALSE(ReadElfVersionNote(std::span<const uint8_t>(bytes.data(), length))) << length;
  }
  // Every byte of the ELF header and the section header table, set to extreme values.
  const uint64_t table = le::GetUint64(bytes.data() + 0x28);
  std::vector<size_t> positions;
  // The first 64 bytes are the whole ELF64 header.
  for (size_t at = 0; at < 64; ++at) positions.push_back(at);
  for (size_t at = table; at < bytes.size(); ++at) positions.push_back(at);
  for (size_t at : positions) {
    const uint8_t original = bytes[at];
    for (uint8_t corrupt : {uint8_t{0x00}, uint8_t{0x80}, uint8_t{0xFF}}) {
      bytes[at] = corrupt;
      (void)ReadElfVersionNote(bytes);
    }
    bytes[at] = original;
  }
}

TEST(FileVersion, OtherFilesGiveZeros) {
  const TempDir dir;
  test::WriteFile(dir / "readme.txt", "1.2.3.4\n");
  test::WriteFile(dir / "empty", "");
  test::WriteFile(dir / "fake.exe", "MZ and nothing else");
  // Plain text, an empty file, a bare "MZ" file, a missing path and a directory all give zeros
  // without throwing.
  for (const char* name : {"readme.txt", "empty", "fake.exe", "missing.exe", "."}) {
    EXPECT_EQ(GetFileInformation(dir / name), FileVersion{}) << name;
  }
}

TEST(ParseFileVersionText, StopsWhereNoPointIsLeft) {
  const std::pair<const char*, FileVersion> cases[] = {
      {"1.2.3.4", {1, 2, 3, 4}}, {"10.20.300.4000", {10, 20, 300, 4000}},
      {"1.2", {1, 0, 0, 0}},     {"1.2.3", {1, 2, 0, 0}},
      {"1, 2, 3, 4", {}},        {"", {}},
  };
  for (const auto& [text, version] : cases) EXPECT_EQ(ParseFileVersionText(text), version) << text;
  // A non-number, a fifth part, a trailing or leading point, or a part too large to convert all
  // throw.
  for (const char* text : {"1.x.3.4", "1.2.3.4.5", "1.2.3.", ".2.3.4", "1.2.3.99999999999"}) {
    EXPECT_THROW(ParseFileVersionText(text), ConvertError) << text;
  }
}

}  // namespace
}  // namespace vrh
