/*
 * Checks the texts and the pixel layout of the about box without opening a window. The text
 * functions take their inputs as arguments, among them a clock that the test sets by hand, so the
 * results don't depend on the day of the run. The layout is compared with fixed pixel values.
 */
#include "screens/about_box.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "manual_clock.h"

namespace {

using platform::PixelRect;

// Each 32-bit half holds two 16-bit numbers, the higher one first: 0xFFFF0002 gives 65535.2 and
// 0x00030004 gives 3.4. The parts are printed in decimal, so 0x0B reads as 11.
TEST(AboutBoxTest, VersionTextFromTheFileVersionsHalves) {
  const struct {
    std::uint32_t ms, ls;
    const char* expected;
  } cases[] = {
      {0x00010000, 0x0000000B, "Version: 1.0.0.11"},
      {0x00000001, 0x00000000, "Version: 0.1.0.0"},
      {0xFFFF0002, 0x00030004, "Version: 65535.2.3.4"},
  };
  for (const auto& c : cases) EXPECT_EQ(screens::VersionText(c.ms, c.ls), c.expected);
}

TEST(AboutBoxTest, TheYearLineNamesTheYearItIsAtTheMaker) {
  testing_support::ManualClock clock;
  // Midsummer, so that no time zone moves the date into another year.
  std::tm midsummer{};
  // std::tm counts years from 1900 and months from 0, so month 6 is July.
  midsummer.tm_year = 2031 - 1900;
  midsummer.tm_mon = 6;
  midsummer.tm_mday = 1;
  midsummer.tm_hour = 12;
  clock.now = std::chrono::system_clock::from_time_t(std::mktime(&midsummer));
  EXPECT_EQ(screens::CopyrightLine(clock), "Copyright © 2031 Orvane GmbH");
}

TEST(AboutBoxTest, TheLinkOpensTheBrandsWebAddress) {
  EXPECT_EQ(screens::LinkAddress(), "https://www.lumivo.de/");
  // The visible link text must be part of the address that is opened, so that changing one without
  // the other is noticed.
  EXPECT_NE(screens::LinkAddress().find(screens::kLinkText), std::string::npos);
}

TEST(AboutBoxTest, LayoutAtNinetySixDpi) {
  const struct {
    int width, height, left, top;
    PixelRect image, ok;
    int right, copyrightRight, versionTop, placeTop, copyrightTop;
    int labelFont, windowFont;
  } cases[] = {
      {618, 292, 353, 279, {8, 8, 608, 258}, {8, 266, 83, 291}, 594, 610, 120, 161, 274, -13, -11},
  };
  for (const auto& c : cases) {
    const auto layout = screens::LayoutAboutBox();
    EXPECT_EQ(layout.clientWidth, c.width);
    EXPECT_EQ(layout.clientHeight, c.height);
    EXPECT_EQ(layout.left, c.left);
    EXPECT_EQ(layout.top, c.top);
    EXPECT_EQ(layout.image, c.image);
    EXPECT_EQ(layout.okButton, c.ok);
    for (const auto* label : {&layout.version, &layout.makerName, &layout.makerPlace, &layout.link}) {
      EXPECT_EQ(label->right, c.right);
      EXPECT_TRUE(label->bold);
    }
    EXPECT_EQ(layout.copyright.right, c.copyrightRight);
    EXPECT_FALSE(layout.copyright.bold);
    EXPECT_EQ(layout.version.top, c.versionTop);
    EXPECT_EQ(layout.makerPlace.top, c.placeTop);
    EXPECT_EQ(layout.copyright.top, c.copyrightTop);
    EXPECT_EQ(layout.labelFontHeight, c.labelFont);
    EXPECT_EQ(layout.windowFontHeight, c.windowFont);
  }
}

}  // namespace
