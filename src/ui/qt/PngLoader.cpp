#include "ui/qt/PngLoader.h"

#include <QSysInfo>

#include <png.h>

#include <cstring>

namespace vrh::ui {

QImage PngLoader::Load(const std::filesystem::path& file) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, file.c_str()) == 0) return {};
  // BGRA in memory is Qt's ARGB32 on a little-endian machine, ARGB on a big-endian one.
  png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (image.isNull()) {
    png_image_free(&png);
    return {};
  }
  if (png_image_finish_read(&png, nullptr, image.bits(),
                            static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
    return {};
  }
  return image;
}

}  // namespace vrh::ui
