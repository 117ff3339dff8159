#pragma once

#include <windows.h>

#include <filesystem>

namespace vrh::win32ui {

// A picture of the skin decoded by the system's imaging component (WIC): a 32-bit top-down
// bitmap of the file's pixels, or none when the file is missing or is no picture. Needs COM on
// the calling thread.
class SkinPicture {
 public:
  SkinPicture() = default;
  explicit SkinPicture(const std::filesystem::path& file);
  ~SkinPicture();
  SkinPicture(SkinPicture&& other) noexcept;
  SkinPicture& operator=(SkinPicture&& other) noexcept;
  SkinPicture(const SkinPicture&) = delete;
  SkinPicture& operator=(const SkinPicture&) = delete;

  explicit operator bool() const { return m_bitmap != nullptr; }
  HBITMAP Bitmap() const { return m_bitmap; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Draws the picture's top left corner, at most width x height of it, with its top left
  // corner at (left, top).
  void Draw(HDC target, int left, int top, int width, int height) const;
  // The picture as a window icon (the caller destroys it), or none.
  HICON Icon() const;

 private:
  HBITMAP m_bitmap = nullptr;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace vrh::win32ui
