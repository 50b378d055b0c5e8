#include "screens/win32/artwork_bitmap.h"

#include <cstring>

#include "screens/about_artwork.h"

namespace screens::win32 {

HBITMAP CreateArtworkBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const ArtworkPixels art = RenderAboutArtwork(width, height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, like the pixels
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  std::memcpy(bits, art.pixels.data(), art.pixels.size() * sizeof(art.pixels[0]));
  return bitmap;
}

}  // namespace screens::win32
