#pragma once

#include <QImage>

#include <filesystem>

namespace vrh::ui {

// Decodes a PNG picture with libpng, into 32-bit ARGB. Qt's own image reader, before it reads a
// PNG, loads every image-format plug-in installed; this loads nothing. A file that is missing
// or not a PNG gives a null image.
class PngLoader {
 public:
  static QImage Load(const std::filesystem::path& file);
};

}  // namespace vrh::ui
