/*
 * Checks the small button pictures at two levels: the signed distance to a polygon, and the
 * finished pixels of the rendered glyphs. The pictures are sampled at chosen places instead of
 * being compared whole, so smoothed edges may change while shape and colour stay fixed. A last
 * test compares two sizes of one glyph.
 */
#include "screens/button_glyphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using screens::ButtonGlyph;

// The distance is negative inside, positive outside and zero on the outline. The inward corner
// matters because a method that holds for convex shapes alone would count the cut-out quarter as
// inside.
TEST(PolygonShapeTest, SignedDistanceOfAnyPolygon) {
  // An L: the square 0..10 without its top right quarter, a corner that points inwards.
  const std::vector<std::pair<double, double>> ell{{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}};
  // For (13, 14) the nearest point is the corner (10, 10), 3 across and 4 down, so the distance is
  // 5. For (8, 1) it is the edge at x = 5, 3 away.
  const struct {
    double x, y, distance;
    const char* where;
  } rows[] = {
      {2, 5, -2, "inside, nearest the left edge"},
      {7.5, 2.5, 2.5, "in the cut-out quarter: outside, though inside the L's hull"},
      {8, 1, 3, "in the cut-out quarter, nearest the inner corner's edge"},
      {13, 14, 5, "outside, nearest a corner"},
      {5, 5, 0, "on the inward corner"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    EXPECT_NEAR(screens::shapes::Polygon(row.x, row.y, ell), row.distance, 1e-9);
    // The order of the corners does not matter.
    const std::vector<std::pair<double, double>> reversed(ell.rbegin(), ell.rend());
    EXPECT_NEAR(screens::shapes::Polygon(row.x, row.y, reversed), row.distance, 1e-9);
  }
}

// Opaque pixels in the expected colour (each channel within a few steps), or transparent ones.
constexpr std::uint32_t kTransparent = 0;

// The expected colour carries no alpha, while the pixel must be fully opaque to match it. Since 0
// is taken for transparent, pure black can't be expected through this function.
bool Matches(std::uint32_t pixel, std::uint32_t expected) {
  // The whole pixel must be 0, not just its alpha, so colour left behind in a transparent pixel
  // fails.
  if (expected == kTransparent) return pixel == 0;
  if ((pixel >> 24) != 0xFF) return false;
  // The channels are cast to int before subtracting, as an unsigned difference would wrap when the
  // pixel is darker than expected. A difference of 8 still passes.
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 8)
      return false;
  return true;
}

// Several rows probe one glyph in turn: its ground, its mark and a place that must stay empty. The
// empty places prove the outline, which a filled square of the right colour would otherwise pass.
TEST(ButtonGlyphTest, TheConfigurationWindowsPictures) {
  const struct {
    ButtonGlyph glyph;
    int x, y;  // a pixel at 16 x 16
    std::uint32_t color;
    const char* what;
  } rows[] = {
      {ButtonGlyph::Connected, 2, 8, 0x2EA043, "connected: a green disc"},
      {ButtonGlyph::Connected, 7, 10, 0xFFFFFF, "with a white tick"},
      {ButtonGlyph::Connected, 0, 0, kTransparent, "round, not square"},
      {ButtonGlyph::Disconnected, 2, 8, 0xD73A3A, "not connected: a red disc"},
      {ButtonGlyph::Disconnected, 7, 7, 0xFFFFFF, "with a white cross"},
      {ButtonGlyph::DefaultMark, 7, 8, 0xFABE28, "the default mark: a yellow star"},
      {ButtonGlyph::DefaultMark, 11, 3, kTransparent, "with notches between its points"},
      {ButtonGlyph::NewTemplate, 4, 3, 0xFFFFFF, "a new template: a white page"},
      {ButtonGlyph::NewTemplate, 7, 9, 0x2EA043, "with a green plus"},
      {ButtonGlyph::NewTemplate, 12, 1, kTransparent, "and a folded corner"},
      {ButtonGlyph::Rename, 8, 7, 0xF5C850, "rename: a yellow pencil"},
      {ButtonGlyph::Rename, 13, 13, kTransparent, "lying diagonally"},
      {ButtonGlyph::Delete, 7, 7, 0xC82D2D, "delete: a red cross"},
      {ButtonGlyph::Delete, 7, 2, kTransparent, "with open sides"},
  };
  for (const auto& row : rows) {
    const auto picture = screens::RenderButtonGlyph(row.glyph, 16);
    const std::uint32_t pixel = picture.At(row.x, row.y);
    EXPECT_TRUE(Matches(pixel, row.color)) << row.what << ": " << std::hex << pixel;
  }
}

TEST(ButtonGlyphTest, TheSamePictureAtEveryDpi) {
  // At 24 pixels (144 DPI) the same places have the same colours.
  const auto small = screens::RenderButtonGlyph(ButtonGlyph::DefaultMark, 16);
  const auto large = screens::RenderButtonGlyph(ButtonGlyph::DefaultMark, 24);
  ASSERT_EQ(large.pixels.size(), 24u * 24u);
  // The places match through the pixel centres: 7.5 * 1.5 = 11.25 falls in column 11 and 8.5 * 1.5
  // = 12.75 in row 12. The colours must be equal here, without the tolerance of Matches.
  EXPECT_EQ(large.At(11, 12), small.At(7, 8)) << "the star's middle";
  EXPECT_EQ(large.At(0, 0), 0u);
}

}  // namespace
