#pragma once
// A button picture as a one-image list for BCM_SETIMAGELIST.
#include <windows.h>
#include <commctrl.h>

#include "screens/button_glyphs.h"

namespace screens::win32 {

// The caller destroys the list. nullptr on failure.
HIMAGELIST CreateGlyphImageList(ButtonGlyph glyph, int size);

// Puts the picture left of the button's caption.
void SetButtonGlyph(HWND button, HIMAGELIST glyph);

}  // namespace screens::win32
