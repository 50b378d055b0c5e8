#include "screens/about_artwork.h"

#include <algorithm>

#include "screens/shape_raster.h"

namespace screens {

namespace {

using namespace shapes;

std::vector<Shape> ArtworkShapes() {
  std::vector<Shape> list;
  // The panel, darker at the top, with the accent line along its edge.
  list.push_back({[](double x, double y) { return Box(x, y, -10, -10, 220, 260); },
                  [](double, double y) { return MixColors(kArtworkInk, 0x2C6E9B, y / kArtworkHeight); }});
  list.push_back({[](double x, double y) { return Box(x, y, 220, -10, 224, 260); }, Solid(kArtworkAccent)});
  // A document with a folded corner and four lines of text.
  list.push_back({[](double x, double y) {
                    return ConvexPolygon(x, y, {{58, 44}, {116, 44}, {140, 68}, {140, 176}, {58, 176}});
                  },
                  Solid(0xFFFFFF)});
  list.push_back({[](double x, double y) {
                    return ConvexPolygon(x, y, {{116, 44}, {140, 68}, {116, 68}});
                  },
                  Solid(0xC9DDEC)});
  const double lineEnds[] = {124, 112, 126, 100};
  for (int i = 0; i < 4; ++i) {
    const double y = 88 + 14 * i, to = lineEnds[i];
    list.push_back({[=](double x, double yy) { return Capsule(x, yy, 72, y, to, y, 2.5); }, Solid(0x9DB7CC)});
  }
  // A magnifying glass over the document's lower corner.
  list.push_back({[](double x, double y) { return Circle(x, y, 136, 150, 30); }, Solid(0xFFFFFF), 0.35});
  list.push_back({[](double x, double y) { return Capsule(x, y, 160, 174, 190, 204, 8); }, Solid(0xD9502A)});
  list.push_back({[](double x, double y) { return Ring(x, y, 136, 150, 36, 27); }, Solid(kArtworkAccent)});
  // The accent line under the wordmark.
  list.push_back({[](double x, double y) { return Box(x, y, 300, 99, 586, 101, 1); }, Solid(kArtworkAccent)});
  return list;
}

}  // namespace

ArtworkPixels RenderAboutArtwork(int width, int height) {
  const RasterPixels raster = RenderShapes(ArtworkShapes(), kArtworkWidth, kArtworkHeight, width, height, 0xFFFFFFFF);
  ArtworkPixels art;
  art.width = raster.width;
  art.height = raster.height;
  art.pixels.reserve(raster.pixels.size());
  for (std::uint32_t p : raster.pixels) art.pixels.push_back(p & 0xFFFFFF);
  return art;
}

}  // namespace screens
