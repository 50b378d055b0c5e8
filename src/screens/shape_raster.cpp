/*
 * Computes signed distances from a point to plain shapes and turns a list of shapes into a pixel
 * buffer. RenderShapes maps the centre of each output pixel back to design coordinates, asks the
 * shapes in list order for their distance there, makes a coverage from it and blends the shape's
 * colour over what lies below. The distance functions hold no state. Colours stay straight while
 * they are blended and are premultiplied when the pixel is stored.
 */
#include "screens/shape_raster.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace shapes {

// Measures to a box shrunk by `radius` on each side, then takes `radius` off again, which rounds
// the corners. Box 0, 0, 10, 10 with radius 2 at point (12, 5): dx = 7 - 3 = 4, dy = -3, so the
// result is 4 - 2 = 2. The radius must not exceed half the shorter side.
double Box(double x, double y, double left, double top, double right, double bottom, double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const double dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  return outside + std::min(std::max(dx, dy), 0.0) - radius;
}

double Circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// The larger of "beyond the outer circle" and "within the hole". With outer 10 and inner 6, a
// point 7 from the centre gives max(-3, -1) = -1.
double Ring(double x, double y, double cx, double cy, double outer, double inner) {
  const double d = std::hypot(x - cx, y - cy);
  return std::max(d - outer, inner - d);
}

double Capsule(double x, double y, double ax, double ay, double bx, double by, double r) {
  const double px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  // The nearest point of the segment as a fraction of its length; the clamp makes the ends round.
  // The two end points must differ, since the squared length is the divisor.
  const double t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - vx * t, py - vy * t) - r;
}

// The largest distance to an edge's line wins, so one edge with the point on its outer side is
// enough to make the result positive. Beyond a corner this is less than the true distance.
// Neighbouring corners must differ, as each edge is divided by its length.
double ConvexPolygon(double x, double y, std::initializer_list<std::pair<double, double>> corners) {
  double distance = -1e9;
  const auto* begin = corners.begin();
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto [ax, ay] = begin[i];
    const auto [bx, by] = begin[(i + 1) % corners.size()];
    const double length = std::hypot(bx - ax, by - ay);
    // The outward normal of a clockwise edge with y pointing down.
    const double nx = (by - ay) / length, ny = -(bx - ax) / length;
    distance = std::max(distance, (x - ax) * nx + (y - ay) * ny);
  }
  return distance;
}

double Polygon(double x, double y, const std::vector<std::pair<double, double>>& corners) {
  // Without corners every point is far outside, so nothing is drawn.
  if (corners.empty()) return 1e9;
  double nearest = 1e18;
  bool inside = false;
  // j trails i by one and starts at the last corner, which brings in the closing edge.
  for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const auto [ax, ay] = corners[i];
    const auto [bx, by] = corners[j];
    // The distance to the edge from a to b.
    const double ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
    const double length2 = ex * ex + ey * ey;
    // A repeated corner makes an edge of length zero; t = 0 then measures to the corner itself.
    const double t = length2 > 0 ? std::clamp((wx * ex + wy * ey) / length2, 0.0, 1.0) : 0.0;
    nearest = std::min(nearest, std::hypot(wx - ex * t, wy - ey * t));
    // Even-odd rule: a ray to the right crosses the edge.
    if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

}  // namespace shapes

namespace {

struct Rgba {
  double r, g, b, a;  // not premultiplied, 0..255 and 0..1
};

double Channel(std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); }

// The clamp keeps a rounded value within eight bits, so that it cannot spill into the next channel
// when shifted.
std::uint32_t Byte(double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::function<std::uint32_t(double, double)> Solid(std::uint32_t rgb) {
  return [rgb](double, double) { return rgb; };
}

// Each channel is mixed by itself: from 0x000000 to 0x0000FF at t = 0.5 gives 127.5, rounded to
// 0x80. The top byte of the result is 0.
std::uint32_t MixColors(std::uint32_t from, std::uint32_t to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  std::uint32_t result = 0;
  for (int shift : {16, 8, 0})
    result |= Byte(Channel(from, shift) + (Channel(to, shift) - Channel(from, shift)) * t) << shift;
  return result;
}

RasterPixels RenderShapes(const std::vector<Shape>& shapes, int designWidth, int designHeight, int width, int height,
                          std::uint32_t background) {
  RasterPixels out;
  out.width = std::max(width, 0);
  out.height = std::max(height, 0);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  if (out.width == 0 || out.height == 0 || designWidth <= 0 || designHeight <= 0) return out;

  const double scaleX = static_cast<double>(out.width) / designWidth;
  const double scaleY = static_cast<double>(out.height) / designHeight;
  // Distances are in design pixels; this one factor turns them into device pixels even where the
  // two axes are scaled differently.
  const double scale = std::min(scaleX, scaleY);
  const Rgba ground{Channel(background, 16), Channel(background, 8), Channel(background, 0),
                    Channel(background, 24) / 255.0};
  for (int py = 0; py < out.height; ++py) {
    for (int px = 0; px < out.width; ++px) {
      const double x = (px + 0.5) / scaleX, y = (py + 0.5) / scaleY;
      Rgba c = ground;
      for (const Shape& shape : shapes) {
        // An edge through the pixel's centre gives half coverage; half a device pixel further in
        // gives 1, further out 0.
        const double alpha = std::clamp(0.5 - shape.distance(x, y) * scale, 0.0, 1.0) * shape.opacity;
        // Skipping also keeps `a` above zero, by which `over` divides.
        if (alpha <= 0) continue;
        const std::uint32_t rgb = shape.color(x, y);
        // "Over" on straight colours.
        const double a = alpha + c.a * (1 - alpha);
        const auto over = [&](double top, double under) { return (top * alpha + under * c.a * (1 - alpha)) / a; };
        c = Rgba{over(Channel(rgb, 16), c.r), over(Channel(rgb, 8), c.g), over(Channel(rgb, 0), c.b), a};
      }
      // Half-covered pure red over a transparent ground is stored as 0x80800000.
      out.pixels[static_cast<std::size_t>(py) * out.width + px] =
          (Byte(c.a * 255) << 24) | (Byte(c.r * c.a) << 16) | (Byte(c.g * c.a) << 8) | Byte(c.b * c.a);
    }
  }
  return out;
}

}  // namespace screens
