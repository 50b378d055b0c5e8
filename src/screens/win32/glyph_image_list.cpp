#include "screens/win32/glyph_image_list.h"

#include <cstring>

namespace screens::win32 {

HIMAGELIST CreateGlyphImageList(ButtonGlyph glyph, int size) {
  const RasterPixels picture = RenderButtonGlyph(glyph, size);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(picture.pixels[0]));
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, 1, 0);
  if (list) ImageList_Add(list, bitmap, nullptr);
  DeleteObject(bitmap);
  return list;
}

void SetButtonGlyph(HWND button, HIMAGELIST glyph) {
  if (!glyph) return;
  BUTTON_IMAGELIST images{};
  images.himl = glyph;
  images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  images.margin = RECT{4, 0, 0, 0};
  SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

}  // namespace screens::win32
