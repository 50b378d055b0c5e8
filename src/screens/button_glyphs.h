#pragma once
// The program's small pictures, designed on a 16 x 16 grid: the password prompt's button marks (a green
// tick for OK, a red cross for cancel), the configuration window's connected / not connected marks, the
// default template's star and the template buttons' pictures (a new page, a pencil, a cross).
#include "screens/shape_raster.h"

namespace screens {

enum class ButtonGlyph { Ok, Cancel, Connected, Disconnected, DefaultMark, NewTemplate, Rename, Delete };

// The picture at `size` x `size` pixels (designed at 16 x 16), transparent around the mark.
RasterPixels RenderButtonGlyph(ButtonGlyph glyph, int size);

}  // namespace screens
