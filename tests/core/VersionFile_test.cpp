/*
 * Checks that VersionFile reads the first four bytes as a little-endian signed integer and ignores
 * any bytes after them. Fewer than four bytes throws ReadError, both from Read and from
 * ReadOrCreate. ReadOrCreate writes zero when the file is missing. Write leaves exactly four
 * bytes.
 */
#include "core/VersionFile.h"

#include <gtest/gtest.h>

#include "core/Errors.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

TEST(VersionFileTest, ReadsTheFirstFourBytesLittleEndian) {
  struct Case {
    std::string content;
    int32_t version;
  };
  const Case cases[] = {
      {std::string("\x05\x00\x00\x00", 4), 5},
      {std::string("\x05\x00\x00\x00\x09\x09", 6), 5},
      {std::string("\xFF\xFF\xFF\xFF", 4), -1},
      {std::string("\x01\x02\x03\x04", 4), 0x04030201},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    test::WriteFile(dir / "vrh.dat", c.content);
    EXPECT_EQ(VersionFile(dir / "vrh.dat").Read(), c.version);
  }
}

TEST(VersionFileTest, ShortFilesFailToRead) {
  test::TempDir dir;
  for (size_t length = 0; length < 4; ++length) {
    test::WriteFile(dir / "vrh.dat", std::string(length, '\x01'));
    EXPECT_THROW(VersionFile(dir / "vrh.dat").Read(), ReadError) << length;
    EXPECT_THROW(VersionFile(dir / "vrh.dat").ReadOrCreate(), ReadError) << length;
  }
}

TEST(VersionFileTest, MissingFileIsCreatedWithZero) {
  test::TempDir dir;
  const VersionFile file(dir / "VRHC.dat");
  EXPECT_EQ(file.ReadOrCreate(), 0);
  EXPECT_EQ(test::ReadFile(dir / "VRHC.dat"), std::string(4, '\0'));
  // Creating fails when the parent directory is missing, with a system error rather than a
  // ReadError.
  EXPECT_THROW(VersionFile(dir / "no-dir" / "vrh.dat").ReadOrCreate(), std::system_error);
}

TEST(VersionFileTest, RewriteLeavesExactlyFourBytesAndNoTemporaryFile) {
  test::TempDir dir;
  test::WriteFile(dir / "vrh.dat", std::string("\x01\x00\x00\x00 trailing bytes", 19));
  VersionFile(dir / "vrh.dat").Write(0x01020304);
  EXPECT_EQ(test::ReadFile(dir / "vrh.dat"), std::string("\x04\x03\x02\x01", 4));
  size_t entries = 0;
  // A single entry shows that the rewrite leaves no temporary file beside vrh.dat.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace vrh
