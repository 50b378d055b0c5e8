/*
 * Checks the password prompt's pixel layout and the arithmetic that centres a window, both without
 * opening one.
 */
#include "screens/password_prompt.h"

#include <gtest/gtest.h>

namespace {

using platform::PixelRect;

TEST(PasswordPromptTest, LayoutAtNinetySixDpi) {
  const struct {
    int width, height;
    PixelRect edit, ok, cancel;
    int font;
  } cases[] = {
      {228, 101, {16, 32, 217, 53}, {120, 64, 210, 89}, {16, 64, 106, 89}, -11},
  };
  for (const auto& c : cases) {
    const auto layout = screens::LayoutPasswordPrompt();
    EXPECT_EQ(layout.clientWidth, c.width);
    EXPECT_EQ(layout.clientHeight, c.height);
    EXPECT_EQ(layout.edit, c.edit);
    EXPECT_EQ(layout.okButton, c.ok);
    EXPECT_EQ(layout.cancelButton, c.cancel);
    EXPECT_EQ(layout.fontHeight, c.font);
  }
}

TEST(PasswordPromptTest, CentredOnTheScreen) {
  // Half of the space left over on each axis: (1280 - 234) / 2 = 523 and (1024 - 130) / 2 = 447.
  EXPECT_EQ(screens::CenterOnScreen(1280, 1024, 234, 130), (screens::ScreenPoint{523, 447}));
  // A window larger than the screen is not clamped to 0 but overhangs evenly: (200 - 300) / 2 =
  // -50.
  EXPECT_EQ(screens::CenterOnScreen(200, 100, 300, 150), (screens::ScreenPoint{-50, -25}));
}

}  // namespace
