#pragma once
// The program's small pictures (button_glyphs.h) on the screen: as a one-image list for a button or a
// tree, or drawn into a DC.
#include <windows.h>
#include <commctrl.h>

#include "screens/button_glyphs.h"
#include "wingui/gdi_handles.h"

namespace screens::win32 {

// A list with the picture, `size` pixels square, as its only image; transparent around the mark. Empty
// on failure.
wingui::OwnedImageList CreateGlyphImageList(ButtonGlyph glyph, int size);

// Puts the picture left of the button's caption, `margin` pixels from the button's left edge. The list
// stays the caller's and must live as long as the button shows it.
void SetButtonGlyph(HWND button, HIMAGELIST glyph, int margin);

// Draws the picture, `size` pixels square, at the top left of `dc`, blended over what is there.
void DrawGlyph(HDC dc, ButtonGlyph glyph, int size);

}  // namespace screens::win32
