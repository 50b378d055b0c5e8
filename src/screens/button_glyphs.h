#pragma once
// The pictures on the password prompt's buttons: a green tick for OK, a red cross for cancel.
#include "screens/shape_raster.h"

namespace screens {

enum class ButtonGlyph { Ok, Cancel };

// The picture at `size` x `size` pixels (designed at 16 x 16), transparent around the mark.
RasterPixels RenderButtonGlyph(ButtonGlyph glyph, int size);

}  // namespace screens
