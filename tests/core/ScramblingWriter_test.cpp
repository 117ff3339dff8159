/*
 * Tests ScramblingWriter. It scrambles bytes written in pieces of any size into chunks on a file.
 * After Finish, CStream's unscrambling must give back exactly what was written. A failed write to
 * the disk must surface as FileCreateError.
 */
#include "core/ScramblingWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/CStream.h"
#include "core/Errors.h"
#include "core/FileHandle.h"
#include "support/ScrambledChunks.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

using Bytes = std::vector<uint8_t>;

// Written in pieces of every size around the writer's buffer and the chunk bounds, the file
// holds well-formed chunks that unscramble to exactly what was written.
TEST(ScramblingWriterTest, WritesChunksThatReadBackAsWritten) {
  test::TempDir dir;
  Bytes plain(700000);
  // The pattern does not repeat with a short period, so a misplaced or duplicated byte shows up in
  // the comparison.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 13 + i / 251);
  // Piece 0 stands for an empty file. Its size is set to 0 so that the loop, which steps by piece,
  // never runs.
  for (const size_t piece : {size_t{0}, size_t{1}, size_t{124}, size_t{4099}, size_t{300000}}) {
    const auto path = dir / "package";
    const size_t size = piece == 0 ? 0 : plain.size();
    {
      UniqueFile file = OpenFile(path, "wb");
      ScramblingWriter writer(file.get());
      for (size_t at = 0; at < size; at += piece) {
        writer.Write(plain.data() + at, std::min(piece, size - at));
      }
      // Finish must come before the sizes are compared. ScrambledSize must equal the bytes on disk
      // while the file is still open.
      writer.Finish();
      EXPECT_EQ(writer.PlainSize(), size);
      EXPECT_EQ(writer.ScrambledSize(), std::filesystem::file_size(path));
    }
    CStream stream = CStream::LoadFromFile(path);
    test::ExpectWellFormedChunks(stream.Bytes(), size);
    stream.Unscramble();
    EXPECT_EQ(stream.Bytes(), Bytes(plain.begin(), plain.begin() + static_cast<long>(size)))
        << piece;
  }
}

TEST(ScramblingWriterTest, AFullDiskIsAWriteError) {
  // On Linux every write to /dev/full fails with "no space left".
  UniqueFile full = OpenFile("/dev/full", "wb");
  ASSERT_TRUE(full);
  ScramblingWriter writer(full.get());
  const Bytes plain(1000, 0x5A);
  // The error may come from Write or only at Finish if the bytes were buffered, so both calls sit
  // inside one throw check.
  EXPECT_THROW(
      {
        writer.Write(plain.data(), plain.size());
        writer.Finish();
      },
      FileCreateError);
}

}  // namespace
}  // namespace vrh
