/*
 * Loads an image file through WIC into a GDI DIB section, then copies it onto device contexts or
 * turns it into an icon. Decoding fails quietly: any failed step leaves an empty object, which
 * draws nothing and yields no icon. The object alone owns its bitmap and hands it on through
 * moves.
 */
#include "ui/win32/SkinPicture.h"

#include <wincodec.h>

#include <algorithm>
#include <utility>

#include "ui/win32/ComRef.h"

namespace vrh::win32ui {
namespace {

// The file's first frame in 32-bit BGRA with premultiplied alpha (opaque for a JPEG).
bool Decode(const std::filesystem::path& file, ComRef<IWICBitmapSource>& converted) {
  // The && chain stops at the first failed call, and each ComRef releases whatever it received;
  // CoCreateInstance fails when the thread has not initialised COM.
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out()))) &&
         SUCCEEDED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand,
                                                      decoder.Out())) &&
         SUCCEEDED(decoder->GetFrame(0, frame.Out())) &&
         SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.get(),
                                          converted.Out()));
}

}  // namespace

SkinPicture::SkinPicture(const std::filesystem::path& file) {
  ComRef<IWICBitmapSource> source;
  UINT width = 0;
  UINT height = 0;
  if (!Decode(file, source) || FAILED(source->GetSize(&width, &height)) || width == 0 ||
      height == 0) {
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return;
  // Rows take four bytes per pixel with no padding: a 100 by 50 picture gives a stride of 400 and
  // a 20000-byte copy, the size the DIB section was made for.
  const UINT stride = width * 4;
  if (FAILED(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return;
  }
  m_bitmap = bitmap;
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
}

SkinPicture::~SkinPicture() {
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

SkinPicture::SkinPicture(SkinPicture&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, nullptr)),
      m_width(other.m_width),
      m_height(other.m_height) {}

SkinPicture& SkinPicture::operator=(SkinPicture&& other) noexcept {
  // Swapping instead of releasing hands this object's old bitmap to other, which deletes it when
  // it is destroyed.
  std::swap(m_bitmap, other.m_bitmap);
  std::swap(m_width, other.m_width);
  std::swap(m_height, other.m_height);
  return *this;
}

void SkinPicture::Draw(HDC target, int left, int top, int width, int height) const {
  if (m_bitmap == nullptr) return;
  HDC source = CreateCompatibleDC(target);
  const HGDIOBJ previous = SelectObject(source, m_bitmap);
  // SRCCOPY copies the pixels as they are, alpha included, without blending them over the target.
  BitBlt(target, left, top, std::min(width, m_width), std::min(height, m_height), source, 0, 0,
         SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
}

HICON SkinPicture::Icon() const {
  if (m_bitmap == nullptr) return nullptr;
  HBITMAP mask = CreateBitmap(m_width, m_height, 1, 1, nullptr);
  // TRUE makes an icon rather than a cursor. The mask can be deleted right after because the
  // system copies both bitmaps into the icon, while m_bitmap stays owned here.
  ICONINFO info{TRUE, 0, 0, mask, m_bitmap};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  return icon;
}

}  // namespace vrh::win32ui
