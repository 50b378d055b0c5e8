#pragma once
// Small pictures drawn from shapes at any size: each shape is a signed distance (negative inside, in
// design pixels) and a colour; edges are smoothed over one device pixel, so the picture is sharp at
// every DPI. Used for the About artwork and the pictures on the program's buttons and pages.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace screens {

namespace shapes {
double Box(double x, double y, double left, double top, double right, double bottom, double radius = 0);
double Circle(double x, double y, double cx, double cy, double r);
double Ring(double x, double y, double cx, double cy, double outer, double inner);
double Capsule(double x, double y, double ax, double ay, double bx, double by, double r);
// A convex polygon with its corners in clockwise order on the screen.
double ConvexPolygon(double x, double y, std::initializer_list<std::pair<double, double>> corners);
// Any simple polygon (convex or not, corners in either order), e.g. a star.
double Polygon(double x, double y, const std::vector<std::pair<double, double>>& corners);
}  // namespace shapes

struct Shape {
  std::function<double(double x, double y)> distance;
  std::function<std::uint32_t(double x, double y)> color;  // 0x00RRGGBB
  double opacity = 1.0;
};

// A shape's colour that is the same everywhere.
std::function<std::uint32_t(double, double)> Solid(std::uint32_t rgb);
// 0x00RRGGBB between `from` (t = 0) and `to` (t = 1).
std::uint32_t MixColors(std::uint32_t from, std::uint32_t to, double t);

struct RasterPixels {
  int width = 0;
  int height = 0;
  // Row by row from the top, 0xAARRGGBB with the colour premultiplied by its alpha (a 32-bit top-down
  // DIB as image lists and AlphaBlend take it). Opaque pictures have alpha 0xFF everywhere.
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Draws `shapes` in order, designed on a `designWidth` x `designHeight` canvas, at `width` x `height`
// pixels, over `background` (0xAARRGGBB, not premultiplied; alpha 0 for a transparent picture).
RasterPixels RenderShapes(const std::vector<Shape>& shapes, int designWidth, int designHeight, int width, int height,
                          std::uint32_t background);

}  // namespace screens
