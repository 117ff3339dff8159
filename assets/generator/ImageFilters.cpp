/*
 * Image helpers used by the painters: a box blur made of per-line passes, a shape mask drawn from
 * a path, a tinted glow from a blurred mask, and channel arithmetic on colours. Glow takes its
 * mask by value and blurs that copy.
 */
#include "ImageFilters.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vrh::art {

namespace {

// One box pass along a line of `count` pixels `stride` words apart, channel by channel.
void BoxLine(std::uint32_t* line, int count, int stride, int radius,
             std::vector<std::uint32_t>& copy) {
  // The line is copied first, so the sliding sum reads unblurred values while the pixels are
  // overwritten.
  copy.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) copy[static_cast<std::size_t>(i)] = line[i * stride];
  const int window = 2 * radius + 1;
  // Each 8-bit channel of the 32-bit word is done on its own, so sums never carry between
  // channels.
  for (int shift = 0; shift < 32; shift += 8) {
    // Indices past either end repeat the end pixel.
    const auto at = [&](int i) {
      return static_cast<int>(
          (copy[static_cast<std::size_t>(std::clamp(i, 0, count - 1))] >> shift) & 0xFF);
    };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
      // Rounded average: with radius 1 over values 0, 0, 255, the middle pixel becomes (255 + 1) /
      // 3 = 85.
      const auto value = static_cast<std::uint32_t>((sum + window / 2) / window);
      std::uint32_t& pixel = line[i * stride];
      pixel = (pixel & ~(0xFFu << shift)) | (value << shift);
      // Slides the window: the pixel entering on the right is added and the one leaving on the
      // left is removed.
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

}  // namespace

void Blur(QImage& image, int radius) {
  if (radius <= 0) return;
  // Premultiplied channels weight colour by alpha, so transparent pixels do not bleed dark
  // fringes. A radius of 0 or less leaves the image and its format untouched.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = image.width();
  const int height = image.height();
  // The stride is counted in 32-bit words from bytesPerLine, which allows for padding at the end
  // of each row.
  const int stride = static_cast<int>(image.bytesPerLine() / 4);
  auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
  std::vector<std::uint32_t> copy;
  // Three passes of half the radius; radius 8 gives a 9-pixel window.
  const int box = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y) BoxLine(bits + y * stride, width, 1, box, copy);
    for (int x = 0; x < width; ++x) BoxLine(bits + x, height, stride, box, copy);
  }
}

QImage ShapeMask(QSize size, const QPainterPath& path) {
  QImage mask(size, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  QPainter painter(&mask);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, Qt::black);
  return mask;
}

QImage Glow(QImage mask, int radius, const QColor& color, double strength) {
  Blur(mask, radius);
  QImage glow(mask.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < mask.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(glow.scanLine(y));
    for (int x = 0; x < mask.width(); ++x) {
      // The mask's alpha times `strength`, capped at 1, then times the colour's alpha. Mask alpha
      // 128 with strength 0.7 gives 90 for an opaque colour.
      const double alpha = std::min(1.0, qAlpha(in[x]) / 255.0 * strength);
      out[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(),
                                  static_cast<int>(alpha * color.alpha() + 0.5)));
    }
  }
  return glow;
}

QColor Scaled(const QColor& color, double factor) {
  const auto channel = [factor](int value) {
    // Each channel is rounded and clamped, and alpha is kept: (150, 24, 28) scaled by 0.9 becomes
    // (135, 22, 25).
    return std::clamp(static_cast<int>(value * factor + 0.5), 0, 255);
  };
  return QColor(channel(color.red()), channel(color.green()), channel(color.blue()), color.alpha());
}

// Interpolates all four channels, alpha included; t = 0 gives a and t = 1 gives b, and results
// outside 0..255 are clamped.
QColor Mixed(const QColor& a, const QColor& b, double t) {
  const auto channel = [t](int from, int to) {
    return std::clamp(static_cast<int>(from + (to - from) * t + 0.5), 0, 255);
  };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                channel(a.blue(), b.blue()), channel(a.alpha(), b.alpha()));
}

}  // namespace vrh::art
