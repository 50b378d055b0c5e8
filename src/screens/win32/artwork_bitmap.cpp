/*
 * Renders the artwork and hands its pixels to CreatePixelBitmap; a width or height of zero or less
 * gives an empty bitmap.
 */
#include "screens/win32/artwork_bitmap.h"

#include "screens/about_artwork.h"
#include "screens/win32/pixel_bitmap.h"

namespace screens::win32 {

wingui::OwnedBitmap CreateArtworkBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  return CreatePixelBitmap(width, height, RenderAboutArtwork(width, height).pixels);
}

}  // namespace screens::win32
