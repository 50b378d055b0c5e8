/*
 * Brings the pixels of RenderButtonGlyph to the screen, either as a one-image list or blended
 * straight into a DC. Both ways go through CreatePixelBitmap and stop without a message if there
 * is no bitmap. SetButtonGlyph attaches a list to a button.
 */
#include "screens/win32/glyph_image_list.h"

#include "screens/win32/pixel_bitmap.h"

namespace screens::win32 {

wingui::OwnedImageList CreateGlyphImageList(ButtonGlyph glyph, int size) {
  const RasterPixels picture = RenderButtonGlyph(glyph, size);
  const wingui::OwnedBitmap bitmap = CreatePixelBitmap(picture.width, picture.height, picture.pixels);
  if (!bitmap) return {};
  wingui::OwnedImageList list(ImageList_Create(size, size, ILC_COLOR32, 1, 0));
  // The list copies the bitmap, which may therefore go at the return. No mask is passed.
  if (list) ImageList_Add(list.Get(), bitmap.Get(), nullptr);
  return list;
}

void SetButtonGlyph(HWND button, HIMAGELIST glyph, int margin) {
  // Without a list the button keeps whatever it shows now.
  if (!glyph) return;
  BUTTON_IMAGELIST images{};
  images.himl = glyph;
  images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  images.margin = RECT{margin, 0, 0, 0};
  SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

void DrawGlyph(HDC dc, ButtonGlyph glyph, int size) {
  const RasterPixels picture = RenderButtonGlyph(glyph, size);
  const wingui::OwnedBitmap bitmap = CreatePixelBitmap(picture.width, picture.height, picture.pixels);
  if (!bitmap) return;
  const wingui::MemoryDc memory = wingui::MakeMemoryDc(dc);
  const wingui::SelectedObject selected(memory.Get(), bitmap.Get());
  // The pixels carry premultiplied alpha: the edges blend into the background.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, 0, 0, size, size, memory.Get(), 0, 0, size, size, blend);
}

}  // namespace screens::win32
