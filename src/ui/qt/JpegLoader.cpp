#include "ui/qt/JpegLoader.h"

#include <QFile>
#include <QSysInfo>

#include <turbojpeg.h>

#include <memory>

namespace vrh::ui {
namespace {

struct TjDestroy {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDestroy>;

}  // namespace

QImage JpegLoader::Load(const std::filesystem::path& file) {
  QFile input(QString::fromStdString(file.string()));
  if (!input.open(QIODevice::ReadOnly)) return {};
  return Decode(input.readAll());
}

QImage JpegLoader::Decode(const QByteArray& bytes) {
  const TjHandle decoder(tjInitDecompress());
  if (!decoder || bytes.isEmpty()) return {};
  auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(decoder.get(), data, size, &width, &height, &subsampling, &colorspace) !=
          0 ||
      width <= 0 || height <= 0) {
    return {};
  }
  // Decoded straight into the 32-bit form the window draws with, so painting blits the
  // picture instead of converting a copy of it every time.
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const int pixelFormat = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
  // A warning (a truncated file, say) still leaves a picture worth drawing.
  if (tjDecompress2(decoder.get(), data, size, image.bits(), width,
                    static_cast<int>(image.bytesPerLine()), height, pixelFormat, 0) != 0 &&
      tjGetErrorCode(decoder.get()) == TJERR_FATAL) {
    return {};
  }
  return image;
}

}  // namespace vrh::ui
