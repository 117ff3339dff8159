#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

namespace vrh::art {

// Blurs a premultiplied ARGB image in place: three box passes each way, close to a Gaussian
// of the given radius.
void Blur(QImage& image, int radius);

// A transparent image of `size` with `path` filled in opaque black.
QImage ShapeMask(QSize size, const QPainterPath& path);

// A soft glow of a shape: the shape's alpha (drawn by the caller into `mask`) blurred and
// tinted with `color`; `strength` scales the alpha.
QImage Glow(QImage mask, int radius, const QColor& color, double strength);

// Colour arithmetic on 0..255 channels.
QColor Scaled(const QColor& color, double factor);
QColor Mixed(const QColor& a, const QColor& b, double t);

}  // namespace vrh::art
