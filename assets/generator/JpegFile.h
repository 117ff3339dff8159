#pragma once

#include <QImage>
#include <QString>

namespace vrh::art {

// Pictures as baseline JPEG through libjpeg-turbo. Written at a high quality with full-resolution
// colour (no chroma subsampling), so the thin gold letters keep their colour.
class JpegFile {
 public:
  static constexpr int kQuality = 94;

  // Both throw std::runtime_error naming the file when it cannot be encoded, written or read.
  static void Write(const QImage& image, const QString& path);
  static QImage Read(const QString& path);
};

}  // namespace vrh::art
