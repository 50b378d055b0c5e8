/*
 * Checks the conversions from 96 DPI to another resolution and back, each against fixed results
 * and then as a round trip.
 */
#include "platform/pixel_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelGeometryTest, ScaleForDpiRoundsToTheNearestPixel) {
  // 21 at 144 DPI is 31.5 and becomes 32; -11 is -16.5 and becomes -17.
  const struct {
    int value, dpi, expected;
  } cases[] = {
      {24, 96, 24},    {24, 144, 36}, {21, 144, 32}, {129, 144, 194},
      {-11, 144, -17}, {13, 120, 16}, {0, 192, 0},   {214, 192, 428},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

// Back at 96 DPI as Windows' MulDiv(value, 96, dpi) rounds: halves away from zero.
TEST(PixelGeometryTest, UnscaleFromDpiRoundsAsMulDiv) {
  const struct {
    int value, dpi, expected;
  } cases[] = {
      {36, 144, 24}, {32, 144, 21}, {1, 192, 1},     {1, 193, 0}, {5, 120, 4},
      {3, 192, 2},   {-3, 192, -2}, {-17, 144, -11}, {0, 120, 0}, {428, 192, 214},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::UnscaleFromDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

TEST(PixelGeometryTest, ADesignedValueComesBackFromEveryDpi) {
  // From 96 DPI up, the way back shrinks the rounding error: 21 at 144 DPI gives 32, then 21.33,
  // so 21.
  for (const int dpi : {96, 120, 144, 168, 192, 240})
    for (int value = -50; value <= 1200; ++value)
      ASSERT_EQ(platform::UnscaleFromDpi(platform::ScaleForDpi(value, dpi), dpi), value) << value << " at " << dpi;
}

}  // namespace
