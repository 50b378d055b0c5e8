#include "screens/about_artwork.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace screens {

namespace {

struct Color {
  double r, g, b;
};

Color FromRgb(std::uint32_t rgb) {
  return Color{static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
               static_cast<double>(rgb & 0xFF)};
}

std::uint32_t ToRgb(const Color& c) {
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

Color Mix(const Color& under, const Color& over, double alpha) {
  return Color{under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
               under.b + (over.b - under.b) * alpha};
}

// Signed distances in design pixels: negative inside the shape.
double Box(double x, double y, double left, double top, double right, double bottom, double radius = 0) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const double dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  return outside + std::min(std::max(dx, dy), 0.0) - radius;
}

double Circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

double Ring(double x, double y, double cx, double cy, double outer, double inner) {
  const double d = std::hypot(x - cx, y - cy);
  return std::max(d - outer, inner - d);
}

double Capsule(double x, double y, double ax, double ay, double bx, double by, double r) {
  const double px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  const double t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - vx * t, py - vy * t) - r;
}

// A convex polygon with its corners in clockwise order on the screen.
double ConvexPolygon(double x, double y, std::initializer_list<std::pair<double, double>> corners) {
  double distance = -1e9;
  const auto* begin = corners.begin();
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [ax, ay] = begin[i];
    const auto [bx, by] = begin[(i + 1) % corners.size()];
    const double length = std::hypot(bx - ax, by - ay);
    // Outward normal of a clockwise edge in screen coordinates (y down).
    const double nx = (by - ay) / length, ny = -(bx - ax) / length;
    distance = std::max(distance, (x - ax) * nx + (y - ay) * ny);
  }
  return distance;
}

struct Shape {
  std::function<double(double, double)> distance;
  std::function<Color(double, double)> color;
  double opacity = 1.0;
};

std::function<Color(double, double)> Solid(std::uint32_t rgb) {
  const Color c = FromRgb(rgb);
  return [c](double, double) { return c; };
}

std::vector<Shape> ArtworkShapes() {
  const Color panelTop = FromRgb(0x1B3A5C), panelBottom = FromRgb(0x2C6E9B);
  std::vector<Shape> shapes;
  // The panel, darker at the top.
  shapes.push_back({[](double x, double y) { return Box(x, y, -10, -10, 220, 260); },
                    [=](double, double y) { return Mix(panelTop, panelBottom, std::clamp(y / kArtworkHeight, 0.0, 1.0)); }});
  shapes.push_back({[](double x, double y) { return Box(x, y, 220, -10, 224, 260); }, Solid(kArtworkAccent)});
  // A document with a folded corner and four lines of text.
  shapes.push_back({[](double x, double y) {
                      return ConvexPolygon(x, y, {{58, 44}, {116, 44}, {140, 68}, {140, 176}, {58, 176}});
                    },
                    Solid(0xFFFFFF)});
  shapes.push_back({[](double x, double y) { return ConvexPolygon(x, y, {{116, 44}, {140, 68}, {116, 68}}); },
                    Solid(0xC9DDEC)});
  const double lines[][2] = {{72, 124}, {72, 112}, {72, 126}, {72, 100}};
  for (int i = 0; i < 4; ++i) {
    const double y = 88 + 14 * i, from = lines[i][0], to = lines[i][1];
    shapes.push_back({[=](double x, double yy) { return Capsule(x, yy, from, y, to, y, 2.5); }, Solid(0x9DB7CC)});
  }
  // A magnifying glass over the document's corner.
  shapes.push_back({[](double x, double y) { return Circle(x, y, 136, 150, 30); }, Solid(0xFFFFFF), 0.35});
  shapes.push_back({[](double x, double y) { return Capsule(x, y, 160, 174, 190, 204, 8); }, Solid(0xD9502A)});
  shapes.push_back({[](double x, double y) { return Ring(x, y, 136, 150, 36, 27); }, Solid(kArtworkAccent)});
  // The accent line under the wordmark.
  shapes.push_back({[](double x, double y) { return Box(x, y, 300, 99, 586, 101, 1); }, Solid(kArtworkAccent)});
  return shapes;
}

}  // namespace

ArtworkPixels RenderAboutArtwork(int width, int height) {
  ArtworkPixels art;
  art.width = std::max(width, 0);
  art.height = std::max(height, 0);
  art.pixels.assign(static_cast<size_t>(art.width) * art.height, 0xFFFFFF);
  if (art.width == 0 || art.height == 0) return art;

  const double scaleX = static_cast<double>(art.width) / kArtworkWidth;
  const double scaleY = static_cast<double>(art.height) / kArtworkHeight;
  const double scale = std::min(scaleX, scaleY);
  const std::vector<Shape> shapes = ArtworkShapes();
  const Color white = FromRgb(0xFFFFFF);
  for (int py = 0; py < art.height; ++py) {
    for (int px = 0; px < art.width; ++px) {
      // The pixel's centre in design pixels; the edge is smoothed over one device pixel.
      const double x = (px + 0.5) / scaleX, y = (py + 0.5) / scaleY;
      Color c = white;
      for (const Shape& shape : shapes) {
        const double coverage = std::clamp(0.5 - shape.distance(x, y) * scale, 0.0, 1.0);
        if (coverage > 0) c = Mix(c, shape.color(x, y), coverage * shape.opacity);
      }
      art.pixels[static_cast<size_t>(py) * art.width + px] = ToRgb(c);
    }
  }
  return art;
}

}  // namespace screens
