#pragma once
// The About artwork as a bitmap for the screen.
#include <windows.h>

namespace screens::win32 {

// A 32-bit bitmap of the artwork at `width` x `height` pixels; the caller deletes it. nullptr on failure.
HBITMAP CreateArtworkBitmap(int width, int height);

}  // namespace screens::win32
