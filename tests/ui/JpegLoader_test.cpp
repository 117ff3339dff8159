/*
 * Tests JpegLoader on JPEGs made in memory with TurboJPEG: EncodedJpeg fills an RGB buffer with
 * one colour and compresses it. One test checks that Load gives the right size and colours; the
 * other checks that a missing file, text, a truncated JPEG and empty data each give a null image.
 */
#include "ui/qt/JpegLoader.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <vector>

#include "support/TempDir.h"

namespace vrh::ui {
namespace {

// A width x height JPEG of one colour.
QByteArray EncodedJpeg(int width, int height, QRgb colour) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < width * height; ++i) {
    pixels.insert(pixels.end(), {static_cast<unsigned char>(qRed(colour)),
                                 static_cast<unsigned char>(qGreen(colour)),
                                 static_cast<unsigned char>(qBlue(colour))});
  }
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // A pitch of 0 means tightly packed rows of width * 3 bytes; 4:4:4 sampling keeps full colour
  // resolution, and the quality is 95.
  tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0);
  // The bytes are copied into the QByteArray before tjFree releases TurboJPEG's buffer.
  QByteArray bytes(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

TEST(JpegLoaderTest, DecodesAFileToItsSizeAndColours) {
  test::TempDir dir;
  const QByteArray jpeg = EncodedJpeg(300, 22, qRgb(200, 40, 20));
  test::WriteFile(dir / "bar_full.jpg", jpeg.toStdString());

  const QImage image = JpegLoader::Load(dir / "bar_full.jpg");

  ASSERT_EQ(image.size(), QSize(300, 22));
  // The centre pixel is (150, 11) of the 300 x 22 picture.
  const QColor pixel = image.pixelColor(150, 11);
  // A tolerance of 4 allows for the loss from JPEG compression.
  EXPECT_NEAR(pixel.red(), 200, 4);
  EXPECT_NEAR(pixel.green(), 40, 4);
  EXPECT_NEAR(pixel.blue(), 20, 4);
}

TEST(JpegLoaderTest, WhatIsNotAJpegGivesNoPicture) {
  test::TempDir dir;
  test::WriteFile(dir / "text.jpg", "not a picture");
  const QByteArray whole = EncodedJpeg(16, 16, qRgb(0, 0, 0));
  // Only the first 20 bytes are kept, a start of a JPEG with no picture data after it.
  test::WriteFile(dir / "header.jpg", whole.left(20).toStdString());

  EXPECT_TRUE(JpegLoader::Load(dir / "missing.jpg").isNull());
  EXPECT_TRUE(JpegLoader::Load(dir / "text.jpg").isNull());
  EXPECT_TRUE(JpegLoader::Load(dir / "header.jpg").isNull());
  // Empty data given straight to Decode must also yield a null image.
  EXPECT_TRUE(JpegLoader::Decode({}).isNull());
}

}  // namespace
}  // namespace vrh::ui
