// The committed pictures and click sound are what the launcher loads: each must decode, at
// exactly the size its place in the windows needs.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Comes from the build's VRH_ASSETS_DIR definition; every file below is read relative to it.
const std::filesystem::path kAssets = VRH_ASSETS_DIR;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector, which
// the tests check before reading any header.
std::vector<unsigned char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles count bytes from offset at, least significant first, by shifting in from the highest
// byte down: 44 AC 00 00 at offset 24 gives 0xAC, then 0xAC44, which is 44100. bytes.at throws
// instead of reading past the end.
std::uint32_t LittleEndian(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

struct Picture {
  const char* file;
  int width;
  int height;
};

TEST(SkinFiles, EveryPictureDecodesAtItsSize) {
  const Picture pictures[] = {
      {"background.jpg", 600, 450},
      {"hover_livechat.jpg", 221, 32},
      {"hover_accountsignup.jpg", 187, 32},
      {"hover_registeraccount.jpg", 152, 32},
      {"hover_viewwebsite.jpg", 127, 32},
      {"hover_gameforum.jpg", 105, 32},
      {"hover_problems.jpg", 89, 32},
      {"hover_clans.jpg", 75, 29},
      {"hover_playgame.jpg", 185, 47},
      {"hover_exit.jpg", 94, 32},
      {"status.jpg", 410, 135},
      {"bar_empty.jpg", 300, 22},
      {"bar_full.jpg", 300, 22},
      {"send_off.jpg", 160, 22},
      {"send_on.jpg", 160, 22},
      {"dontsend_off.jpg", 66, 24},
      {"dontsend_on.jpg", 66, 24},
  };
  tjhandle decoder = tjInitDecompress();
  ASSERT_NE(decoder, nullptr);
  for (const Picture& picture : pictures) {
    SCOPED_TRACE(picture.file);
    const std::vector<unsigned char> jpeg = ReadAll(kAssets / "skin" / picture.file);
    ASSERT_FALSE(jpeg.empty());
    int width = 0, height = 0, subsampling = 0, colours = 0;
    // Reads only the header to get the size; 0 means success.
    ASSERT_EQ(tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                                  &colours),
              0);
    EXPECT_EQ(width, picture.width);
    EXPECT_EQ(height, picture.height);
    // Three bytes per pixel for TJPF_RGB; the zero pitch passed below means rows lie width * 3
    // bytes apart.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3));
    EXPECT_EQ(tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                            TJPF_RGB, 0),
              0)
        << tjGetErrorStr2(decoder);
  }
  tjDestroy(decoder);
}

TEST(SkinFiles, IconIsA256PixelPng) {
  const std::vector<unsigned char> png = ReadAll(kAssets / "skin" / "icon.png");
  ASSERT_GE(png.size(), 24u);
  // Byte 0 of a PNG signature is not a letter, so the letters start at 1; after the 8-byte
  // signature and a 4-byte chunk length, the IHDR type sits at 12.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[18] << 8 | png[19], 256);  // big-endian width, then height
  EXPECT_EQ(png[22] << 8 | png[23], 256);
}

TEST(SkinFiles, ClickIsAShortUnclippedMonoWave) {
  const std::vector<unsigned char> wave = ReadAll(kAssets / "sounds" / "stoneclick.wav");
  // 44 bytes is the canonical header, a 16-byte fmt chunk followed directly by data; the fixed
  // offsets below assume that layout.
  ASSERT_GE(wave.size(), 44u);
  EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(LittleEndian(wave, 20, 2), 1u);      // PCM
  EXPECT_EQ(LittleEndian(wave, 22, 2), 1u);      // mono
  EXPECT_EQ(LittleEndian(wave, 24, 4), 44100u);  // samples per second
  EXPECT_EQ(LittleEndian(wave, 34, 2), 16u);     // bits per sample
  ASSERT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
  const std::uint32_t bytes = LittleEndian(wave, 40, 4);
  ASSERT_EQ(wave.size(), 44u + bytes);
  // bytes / 2 counts 16-bit mono samples, divided as integers first: 8820 bytes give 4410 samples,
  // and 4410 * 1000 / 44100 = 100 ms, inside the 80 to 150 allowed.
  const double milliseconds = bytes / 2 * 1000.0 / 44100;
  EXPECT_GE(milliseconds, 80);
  EXPECT_LE(milliseconds, 150);
  int loudest = 0;
  for (std::size_t at = 44; at < wave.size(); at += 2) {
    // The cast makes each byte pair signed before abs, which works in int, so -32768 gives 32768
    // without overflowing.
    loudest = std::max(loudest, std::abs(static_cast<std::int16_t>(LittleEndian(wave, at, 2))));
  }
  EXPECT_GT(loudest, 8000);   // audible
  EXPECT_LT(loudest, 32767);  // never clipped
}

}  // namespace
