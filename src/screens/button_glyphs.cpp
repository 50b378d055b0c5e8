#include "screens/button_glyphs.h"

namespace screens {

RasterPixels RenderButtonGlyph(ButtonGlyph glyph, int size) {
  using namespace shapes;
  std::vector<Shape> list;
  if (glyph == ButtonGlyph::Ok) {
    list.push_back({[](double x, double y) { return Capsule(x, y, 3, 8.5, 6.5, 12, 1.6); }, Solid(0x1E8C3A)});
    list.push_back({[](double x, double y) { return Capsule(x, y, 6.5, 12, 13, 4.5, 1.6); }, Solid(0x1E8C3A)});
  } else {
    list.push_back({[](double x, double y) { return Capsule(x, y, 4, 4, 12, 12, 1.6); }, Solid(0xC8281E)});
    list.push_back({[](double x, double y) { return Capsule(x, y, 12, 4, 4, 12, 1.6); }, Solid(0xC8281E)});
  }
  return RenderShapes(list, 16, 16, size, size, 0x00000000);
}

}  // namespace screens
