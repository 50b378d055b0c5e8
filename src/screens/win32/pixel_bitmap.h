#pragma once
// Pictures the program renders itself, as bitmaps for the screen.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "wingui/gdi_handles.h"

namespace screens::win32 {

// A 32-bit bitmap of `width` x `height` pixels, given row by row from the top (0x00RRGGBB, or 0xAARRGGBB
// premultiplied for an image list) and copied as they are. Empty when a size is not positive, the pixels do
// not fill it, or the system refuses.
wingui::OwnedBitmap CreatePixelBitmap(int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace screens::win32
