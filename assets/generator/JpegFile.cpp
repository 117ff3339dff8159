/*
 * Encodes a QImage to a JPEG file and decodes one back through the TurboJPEG C interface. Each
 * call opens its own encoder or decoder handle, held by a unique_ptr that calls tjDestroy, and the
 * encoded buffer is freed by tjFree, so every throw on the way out still releases them. Failures
 * throw std::runtime_error naming the path, with the library's message appended once a handle
 * exists.
 */
#include "JpegFile.h"

#include <turbojpeg.h>

#include <QFile>
#include <memory>
#include <stdexcept>

namespace vrh::art {

namespace {

// Deleter that lets a unique_ptr own a TurboJPEG handle; the Handle alias below is the owning type
// both Write and Read use.
struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Joins the step, the path and the handle's last error text into the message and throws, so
// callers need no code after it.
[[noreturn]] void Fail(const char* what, const QString& path, void* handle) {
  throw std::runtime_error(std::string(what) + " " + path.toStdString() + ": " +
                           tjGetErrorStr2(handle));
}

}  // namespace

void JpegFile::Write(const QImage& image, const QString& path) {
  // Converting first gives three-byte RGB pixels matching TJPF_RGB, whatever the source format
  // was.
  const QImage pixels = image.convertToFormat(QImage::Format_RGB888);
  const Handle compressor(tjInitCompress());
  if (!compressor) throw std::runtime_error("cannot start the JPEG encoder");
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  // Passing bytesPerLine as the pitch respects any row padding QImage adds; the library allocates
  // the output buffer and reports its length in size.
  const int status = tjCompress2(compressor.get(), pixels.constBits(), pixels.width(),
                                 static_cast<int>(pixels.bytesPerLine()), pixels.height(), TJPF_RGB,
                                 &encoded, &size, TJSAMP_444, kQuality, TJFLAG_ACCURATEDCT);
  // Owned before the status check, so the buffer is freed even when encoding fails and Fail
  // throws.
  const std::unique_ptr<unsigned char, BufferFree> owned(encoded);
  if (status != 0) Fail("cannot encode", path, compressor.get());
  QFile file(path);
  // Truncate drops any older, longer file; a short write counts as failure too.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(encoded), static_cast<qint64>(size)) !=
          static_cast<qint64>(size)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QImage JpegFile::Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path.toStdString());
  const QByteArray bytes = file.readAll();
  const Handle decompressor(tjInitDecompress());
  if (!decompressor) throw std::runtime_error("cannot start the JPEG decoder");
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsampling = 0, colours = 0;
  // The header is read first to learn the width and height the target image needs.
  if (tjDecompressHeader3(decompressor.get(), data, size, &width, &height, &subsampling,
                          &colours) != 0) {
    Fail("cannot decode", path, decompressor.get());
  }
  // The image's own stride is passed as the pitch, so the decoder fills the rows exactly as QImage
  // lays them out.
  QImage image(width, height, QImage::Format_RGB888);
  if (tjDecompress2(decompressor.get(), data, size, image.bits(), width,
                    static_cast<int>(image.bytesPerLine()), height, TJPF_RGB,
                    TJFLAG_ACCURATEDCT) != 0) {
    Fail("cannot decode", path, decompressor.get());
  }
  return image;
}

}  // namespace vrh::art
