#include "screens/win32/glyph_image_list.h"

#include "screens/win32/pixel_bitmap.h"

namespace screens::win32 {

HIMAGELIST CreateGlyphImageList(ButtonGlyph glyph, int size) {
  const RasterPixels picture = RenderButtonGlyph(glyph, size);
  HBITMAP bitmap = CreatePixelBitmap(picture.width, picture.height, picture.pixels);
  if (!bitmap) return nullptr;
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
