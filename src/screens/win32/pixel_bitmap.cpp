/*
 * Copies finished pixels into a new DIB section, after checking that their number matches the
 * size: 2 x 3 takes exactly 6.
 */
#include "screens/win32/pixel_bitmap.h"

#include <cstring>

namespace screens::win32 {

wingui::OwnedBitmap CreatePixelBitmap(int width, int height, const std::vector<std::uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, like the pixels
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  wingui::OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return {};
  // At 32 bits a pixel each row already ends on a DWORD boundary, so there is no padding and one
  // copy fills the bitmap.
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof(pixels[0]));
  return bitmap;
}

}  // namespace screens::win32
