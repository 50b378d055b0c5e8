/*
 * Draws each small picture as a list of shapes in 16 x 16 design coordinates, with y growing
 * downwards, and has RenderShapes turn the list into pixels of the wanted size. The helpers append
 * to the caller's list and draw nothing themselves. The order of the calls is the stacking order:
 * a shape added later covers what lies under it, so backgrounds go in before their marks.
 */
#include "screens/button_glyphs.h"

#include <cmath>
#include <numbers>

namespace screens {

namespace {

using Corners = std::vector<std::pair<double, double>>;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGreen = 0x2EA043;
constexpr std::uint32_t kOutline = 0x6E7887;  // the page's and the fold's grey-blue

// A stroke from point to point with round ends and joins, `width` wide.
void Stroke(std::vector<Shape>& list, const Corners& points, double width, std::uint32_t rgb) {
  // Three points give two capsules that share the middle point, where their round ends form the
  // join. Writing the test as i + 1 keeps an empty list from wrapping around; fewer than two
  // points add nothing.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const auto [ax, ay] = points[i];
    const auto [bx, by] = points[i + 1];
    // The lambda runs after this loop is over, so it copies the end points and the width instead
    // of referring to them.
    list.push_back({[=](double x, double y) { return shapes::Capsule(x, y, ax, ay, bx, by, width / 2); }, Solid(rgb)});
  }
}

// A filled shape with an outline of `edgeWidth` centred on its border.
void Outlined(std::vector<Shape>& list, std::function<double(double, double)> distance, double edgeWidth,
              std::uint32_t fill, std::uint32_t edge) {
  // Distances are negative inside the shape, so subtracting half the edge grows it and adding half
  // shrinks it. For Disc's radius 7 and edge 0.9 the edge colour reaches 7.45 and the fill 6.55.
  // The larger shape must go first, or it would hide the fill.
  list.push_back({[=](double x, double y) { return distance(x, y) - edgeWidth / 2; }, Solid(edge)});
  list.push_back({[=](double x, double y) { return distance(x, y) + edgeWidth / 2; }, Solid(fill)});
}

void OutlinedPolygon(std::vector<Shape>& list, Corners corners, double edgeWidth, std::uint32_t fill,
                     std::uint32_t edge) {
  Outlined(
      list, [corners](double x, double y) { return shapes::Polygon(x, y, corners); }, edgeWidth, fill, edge);
}

void Disc(std::vector<Shape>& list, std::uint32_t fill, std::uint32_t edge) {
  Outlined(
      list, [](double x, double y) { return shapes::Circle(x, y, 8, 8, 7); }, 0.9, fill, edge);
}

Corners Star() {
  Corners star;
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart, alternate between the tips' radius and the notches'. The
    // first angle points straight up: i = 0 gives (8, 1.4), i = 1 about (9.76, 6.17).
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double r = i % 2 == 0 ? 7.2 : 3.0;
    star.emplace_back(8 + r * std::cos(angle), 8.6 + r * std::sin(angle));
  }
  return star;
}

}  // namespace

RasterPixels RenderButtonGlyph(ButtonGlyph glyph, int size) {
  using namespace shapes;
  std::vector<Shape> list;
  switch (glyph) {
    case ButtonGlyph::Ok:
      Stroke(list, {{3, 8.5}, {6.5, 12}, {13, 4.5}}, 3.2, 0x1E8C3A);
      break;
    case ButtonGlyph::Cancel:
      Stroke(list, {{4, 4}, {12, 12}}, 3.2, 0xC8281E);
      Stroke(list, {{12, 4}, {4, 12}}, 3.2, 0xC8281E);
      break;
    case ButtonGlyph::Connected:
      Disc(list, kGreen, 0x1E7830);
      Stroke(list, {{4.5, 8.3}, {7, 10.8}, {11.5, 5.5}}, 2.0, kWhite);
      break;
    case ButtonGlyph::Disconnected:
      Disc(list, 0xD73A3A, 0xAA2424);
      Stroke(list, {{5.5, 5.5}, {10.5, 10.5}}, 2.0, kWhite);
      Stroke(list, {{10.5, 5.5}, {5.5, 10.5}}, 2.0, kWhite);
      break;
    case ButtonGlyph::DefaultMark:
      OutlinedPolygon(list, Star(), 0.8, 0xFABE28, 0xC8820A);
      break;
    case ButtonGlyph::NewTemplate:
      OutlinedPolygon(list, {{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}, 0.8, kWhite, kOutline);
      // The page's outline cuts off its top right corner; these two lines complete the triangle of
      // the fold.
      Stroke(list, {{10, 1.5}, {10, 4.5}, {13, 4.5}}, 0.8, kOutline);
      Stroke(list, {{8, 7}, {8, 13}}, 2.2, kGreen);
      Stroke(list, {{5, 10}, {11, 10}}, 2.2, kGreen);
      break;
    case ButtonGlyph::Rename:
      OutlinedPolygon(list, {{2.5, 13.5}, {3.2, 10.3}, {11, 2.5}, {13.5, 5}, {5.7, 12.8}}, 0.8, 0xF5C850, 0x966E14);
      Stroke(list, {{3.2, 10.3}, {5.7, 12.8}}, 0.8, 0x966E14);
      Stroke(list, {{9.5, 4}, {12, 6.5}}, 0.8, 0x966E14);
      break;
    case ButtonGlyph::Delete:
      Stroke(list, {{3.5, 3.5}, {12.5, 12.5}}, 2.6, 0xC82D2D);
      Stroke(list, {{12.5, 3.5}, {3.5, 12.5}}, 2.6, 0xC82D2D);
      break;
  }
  return RenderShapes(list, 16, 16, size, size, 0x00000000);
}

}  // namespace screens
