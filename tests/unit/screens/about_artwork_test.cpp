#include "screens/about_artwork.h"
#include "screens/button_glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int Distance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift : {0, 8, 16})
    sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return sum;
}

TEST(AboutArtworkTest, IsDrawnAtTheAskedSize) {
  for (const auto& [w, h] : {std::pair{600, 250}, std::pair{900, 375}, std::pair{0, 0}}) {
    const auto art = screens::RenderAboutArtwork(w, h);
    EXPECT_EQ(art.width, w);
    EXPECT_EQ(art.height, h);
    EXPECT_EQ(art.pixels.size(), static_cast<size_t>(w) * h);
  }
}

TEST(AboutArtworkTest, TheLabelsStandOnWhite) {
  // Where the version, maker and link labels go (rows 120 to 200, up to the right edge at 594) and the
  // rest of the text area below the accent line is plain white, at both sizes.
  for (int scaleTimesTwo : {2, 3}) {
    const auto art = screens::RenderAboutArtwork(300 * scaleTimesTwo, 125 * scaleTimesTwo);
    for (int y = 104 * scaleTimesTwo / 2; y < art.height; ++y)
      for (int x = screens::kArtworkTextAreaLeft * scaleTimesTwo / 2; x < art.width; ++x)
        ASSERT_EQ(art.At(x, y), 0xFFFFFFu) << x << "," << y << " at scale " << scaleTimesTwo / 2.0;
  }
}

TEST(AboutArtworkTest, TheSameShapesAtEveryScale) {
  const auto small = screens::RenderAboutArtwork(600, 250);
  const auto large = screens::RenderAboutArtwork(900, 375);
  // Inside the panel, the document, the glass's ring and its handle; on the accent line.
  const std::pair<int, int> points[] = {{20, 20}, {200, 230}, {90, 88}, {136, 117}, {180, 194}, {400, 100}};
  for (const auto& [x, y] : points) {
    const std::uint32_t a = small.At(x, y);
    const std::uint32_t b = large.At(x * 3 / 2, y * 3 / 2);
    EXPECT_LE(Distance(a, b), 12) << x << "," << y;
    EXPECT_NE(a, 0xFFFFFFu) << x << "," << y;
  }
  EXPECT_GT(small.At(20, 20) & 0xFF, (small.At(20, 20) >> 16) & 0xFF) << "the panel is blue";
  EXPECT_EQ(small.At(222, 125), screens::kArtworkAccent);
}

TEST(AboutArtworkTest, EdgesAreSmoothed) {
  // Across the glass's outer edge the colour passes through shades between the ring and the panel.
  const auto art = screens::RenderAboutArtwork(900, 375);
  int shades = 0;
  for (int x = 250; x < 266; ++x) {
    const std::uint32_t c = art.At(x, 200);
    if (Distance(c, screens::kArtworkAccent) > 30 && Distance(c, art.At(266, 200)) > 30) ++shades;
  }
  EXPECT_GE(shades, 1);
}

}  // namespace

namespace {

TEST(ButtonGlyphTest, AMarkOnATransparentGround) {
  for (auto glyph : {screens::ButtonGlyph::Ok, screens::ButtonGlyph::Cancel}) {
    for (int size : {16, 24}) {
      const auto picture = screens::RenderButtonGlyph(glyph, size);
      ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(size * size));
      EXPECT_EQ(picture.At(0, 0), 0u) << "the corner is transparent";
      int opaque = 0;
      for (std::uint32_t p : picture.pixels) {
        const std::uint32_t alpha = p >> 24;
        if (alpha == 0xFF) ++opaque;
        // Premultiplied: no channel exceeds the alpha.
        for (int shift : {0, 8, 16}) ASSERT_LE((p >> shift) & 0xFF, alpha);
      }
      EXPECT_GT(opaque, size * 2);
    }
  }
  const auto tick = screens::RenderButtonGlyph(screens::ButtonGlyph::Ok, 16);
  EXPECT_GT((tick.At(6, 11) >> 8) & 0xFF, (tick.At(6, 11) >> 16) & 0xFF) << "the tick is green";
  const auto cross = screens::RenderButtonGlyph(screens::ButtonGlyph::Cancel, 16);
  EXPECT_GT((cross.At(8, 8) >> 16) & 0xFF, (cross.At(8, 8) >> 8) & 0xFF) << "the cross is red";
}

}  // namespace
