#pragma once
// The About artwork as a bitmap for the screen.
#include <windows.h>

#include "wingui/gdi_handles.h"

namespace screens::win32 {

// A 32-bit bitmap of the artwork at `width` x `height` pixels. Empty on failure.
wingui::OwnedBitmap CreateArtworkBitmap(int width, int height);

}  // namespace screens::win32
