/*
 * Tests CStream, a byte buffer with one position shared by reads, writes and Seek. Writes put
 * 32-bit ints in little-endian order, strings as their bytes plus a NUL, and single bytes,
 * overwriting what lies under the position. Reads return how many bytes they consumed: ReadInt and
 * ReadByte throw ReadError on short data, while ReadString stops at the end. Scramble recodes the
 * whole buffer as chunks of a key byte, a count byte and data XORed with the key, then rewinds to
 * 0. Unscramble reverses this for any key and count.
 */
#include "core/CStream.h"

#include <gtest/gtest.h>

#include <bit>
#include <numeric>

#include "core/Errors.h"
#include "support/ScrambledChunks.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

using Bytes = std::vector<uint8_t>;

// n bytes counting up from 7; the uint8_t wraps after 255, so long buffers repeat the pattern.
Bytes Iota(size_t n) {
  Bytes bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{7});
  return bytes;
}

// A write action, the count it must return and the exact buffer it must leave behind.
struct WriteCase {
  const char* name;
  int (*write)(CStream&);
  int returned;
  Bytes bytes;
};

TEST(CStreamTest, WritesTheWireEncoding) {
  // For example, 0x12345678 goes out as 78 56 34 12, and "abc" returns 4 because its terminating
  // NUL is written too.
  const WriteCase cases[] = {
      {"int 1", [](CStream& s) { return s.WriteInt(1); }, 4, {0x01, 0x00, 0x00, 0x00}},
      {"int -1", [](CStream& s) { return s.WriteInt(-1); }, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"int order", [](CStream& s) { return s.WriteInt(0x12345678); }, 4, {0x78, 0x56, 0x34, 0x12}},
      {"string abc", [](CStream& s) { return s.WriteString("abc"); }, 4, {0x61, 0x62, 0x63, 0x00}},
      {"empty string", [](CStream& s) { return s.WriteString(""); }, 1, {0x00}},
      {"byte", [](CStream& s) { return s.WriteByte(0xAB); }, 1, {0xAB}},
  };
  for (const auto& c : cases) {
    // A fresh stream per case, so no bytes carry over from the previous one.
    CStream stream;
    EXPECT_EQ(c.write(stream), c.returned) << c.name;
    EXPECT_EQ(stream.Bytes(), c.bytes) << c.name;
  }
}

TEST(CStreamTest, WritingInsideTheBufferOverwrites) {
  CStream stream;
  // A length placeholder first; the real value is patched in once the payload size is known.
  stream.WriteInt(0);
  stream.WriteString("payload");
  stream.Seek(0);
  // Size is 12 (4 placeholder bytes, 7 letters, 1 NUL), so 8 is written at offset 0 without
  // growing the buffer.
  stream.WriteInt(static_cast<int32_t>(stream.Size()) - 4);
  stream.Seek(0);
  int32_t length = 0;
  stream.ReadInt(length);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(stream.Size(), 12u);
}

TEST(CStreamTest, ReadsWhatItWrote) {
  CStream stream;
  stream.WriteByte(200);
  stream.WriteInt(-123456);
  stream.WriteString("name");
  stream.WriteString("");
  stream.Seek(0);
  uint8_t b = 0;
  int32_t i = 0;
  std::string s1, s2;
  EXPECT_EQ(stream.ReadByte(b), 1);
  EXPECT_EQ(stream.ReadInt(i), 4);
  // "name" counts 5, since the NUL is consumed along with the four letters.
  EXPECT_EQ(stream.ReadString(s1), 5);
  EXPECT_EQ(stream.ReadString(s2), 1);
  EXPECT_EQ(b, 200);
  EXPECT_EQ(i, -123456);
  EXPECT_EQ(s1, "name");
  EXPECT_EQ(s2, "");
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(CStreamTest, ReadStringNeverFails) {
  // Two bytes with no terminating NUL.
  CStream stream(Bytes{'a', 'b'});
  std::string s = "old";
  // Without a NUL the string runs to the end of the data and counts only those bytes.
  EXPECT_EQ(stream.ReadString(s), 2);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(stream.Position(), 2u);
  // At the end it returns 0 and replaces the old contents with an empty string rather than
  // throwing.
  EXPECT_EQ(stream.ReadString(s), 0);
  EXPECT_EQ(s, "");
}

TEST(CStreamTest, ReadByteAndReadIntFailWhenDataRunsOut) {
  // Three bytes are one short of an int.
  CStream three(Bytes{1, 2, 3});
  int32_t i = 0;
  EXPECT_THROW(three.ReadInt(i), ReadError);
  CStream empty;
  uint8_t b = 0;
  EXPECT_THROW(empty.ReadByte(b), ReadError);
}

TEST(CStreamTest, ScrambleOfFiveBytesIsOneChunk) {
  const Bytes plain = {1, 2, 3, 4, 5};
  CStream stream(plain);
  // Scramble ignores the position: all 5 bytes are recoded, not just those from offset 3.
  stream.Seek(3);
  stream.Scramble();
  const Bytes& out = stream.Bytes();
  // One chunk: the key byte, the count byte and the 5 data bytes make 7.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(stream.Position(), 0u);
  const uint8_t key = out[0];
  EXPECT_GE(std::popcount(key), CStream::kMinKeyBits);
  // The count byte stays within its bounds whatever number of data bytes follow it.
  EXPECT_GE(out[1], CStream::kMinChunk);
  EXPECT_LE(out[1], CStream::kMaxChunk);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(out[2 + i], plain[i] ^ key);

  stream.Unscramble();
  EXPECT_EQ(stream.Bytes(), plain);
  EXPECT_EQ(stream.Position(), 0u);
}

// Walks the chunks of a scrambled buffer; every chunk but the last is full.
TEST(CStreamTest, ScrambledChunksKeepTheirBounds) {
  // n = 200 must be split, so at least two chunks are checked for it.
  for (size_t n : {size_t{1}, size_t{74}, size_t{75}, size_t{124}, size_t{200}, size_t{100000}}) {
    const Bytes plain = Iota(n);
    CStream stream(plain);
    stream.Scramble();
    // The helper checks each chunk against the bounds and returns how many it walked.
    const size_t chunks = test::ExpectWellFormedChunks(stream.Bytes(), n);
    if (n == 200) {
      EXPECT_GE(chunks, 2u);
    }
    stream.Unscramble();
    EXPECT_EQ(stream.Bytes(), plain) << n;
  }
}

struct UnscrambleCase {
  const char* name;
  Bytes scrambled;
  Bytes plain;
};

// Worked cases: in "one byte chunks", 0x61^0x01 and 0x62^0x02 both give 0x60; in "count beyond the
// end", count 0xFF takes only the two bytes left, 0x00^0xFF=0xFF and 0xFF^0xFF=0x00; a key with no
// count after it adds nothing; a zero count yields an empty chunk.
TEST(CStreamTest, UnscrambleAcceptsAnyKeyAndCount) {
  const UnscrambleCase cases[] = {
      {"empty", {}, {}},
      {"lone key", {0x0F}, {}},
      {"key and zero count", {0x0F, 0x00}, {}},
      {"zero key", {0x00, 0x02, 'h', 'i'}, {'h', 'i'}},
      {"one byte chunks", {0x01, 0x01, 0x61, 0x02, 0x01, 0x62}, {0x60, 0x60}},
      {"count beyond the end", {0xFF, 0xFF, 0x00, 0xFF}, {0xFF, 0x00}},
      {"trailing lone key ignored", {0x10, 0x01, 0x11, 0x77}, {0x01}},
      {"empty chunk between", {0x10, 0x00, 0x20, 0x01, 0x21}, {0x01}},
  };
  for (const auto& c : cases) {
    CStream stream(c.scrambled);
    // Starting at the end shows that Unscramble also reads the whole buffer and rewinds.
    stream.Seek(c.scrambled.size());
    stream.Unscramble();
    EXPECT_EQ(stream.Bytes(), c.plain) << c.name;
    EXPECT_EQ(stream.Position(), 0u) << c.name;
  }
}

TEST(CStreamTest, ScrambleOfEmptyStaysEmpty) {
  CStream stream;
  // No data means no chunk, so not even a key byte is added.
  stream.Scramble();
  EXPECT_EQ(stream.Size(), 0u);
}

TEST(CStreamTest, LoadsAWholeFileAtPositionZero) {
  test::TempDir dir;
  // Built with an explicit length so that the embedded NULs stay in; the first four bytes read as
  // the int 5.
  const std::string content("\x05\x00\x00\x00tail", 8);
  test::WriteFile(dir / "vrh.dat", content);
  CStream stream = CStream::LoadFromFile(dir / "vrh.dat");
  EXPECT_EQ(stream.Size(), 8u);
  int32_t version = 0;
  stream.ReadInt(version);
  EXPECT_EQ(version, 5);
  // A missing file surfaces as std::system_error, not as an empty stream.
  EXPECT_THROW(CStream::LoadFromFile(dir / "missing"), std::system_error);
}

}  // namespace
}  // namespace vrh
