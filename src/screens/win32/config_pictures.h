#pragma once
// The configuration window's pictures, drawn by the program at the size they have on screen: the
// connected and not connected marks, the default template's mark and the template buttons' pictures.
#include <windows.h>
#include <commctrl.h>

namespace screens::win32 {

enum class Glyph { Connected, Disconnected, DefaultMark, NewTemplate, Rename, Delete };

// Draws the glyph smoothly into the square (0, 0, size, size) of `dc` over what is there.
void DrawGlyph(HDC dc, int size, Glyph glyph);

// An image list with the glyph as its only image, `size` pixels square, on a transparent background.
HIMAGELIST MakeGlyphImageList(Glyph glyph, int size);

}  // namespace screens::win32
