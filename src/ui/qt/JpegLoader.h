#pragma once

#include <QImage>

#include <filesystem>

namespace vrh::ui {

// Decodes the skin's JPEG pictures with libjpeg-turbo. A file that is missing or not a JPEG
// gives a null image: the window then draws without that picture.
class JpegLoader {
 public:
  static QImage Load(const std::filesystem::path& file);
  static QImage Decode(const QByteArray& bytes);
};

}  // namespace vrh::ui
