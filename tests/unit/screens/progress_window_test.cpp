#include "screens/progress_window.h"

#include <gtest/gtest.h>

namespace {

using screens::ProgressView;
using screens::ViewOfProgress;

TEST(ProgressWindowTest, TheCountShowsOnlyWhileThePageIsBuilt) {
  const struct {
    search::RunProgress progress;
    ProgressView view;
  } cases[] = {
      {{0, 0}, {"", 0}},                                   // the find: no page yet
      {{0, 250}, {"Treffer 0 von 250 geprüft", 0}},        // the page starts
      {{125, 250}, {"Treffer 125 von 250 geprüft", 500}},  // half way
      {{250, 250}, {"Treffer 250 von 250 geprüft", 1000}},
      {{300, 250}, {"Treffer 250 von 250 geprüft", 1000}},  // never beyond the total
      {{1, 10000}, {"Treffer 1 von 10000 geprüft", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view.count);
    EXPECT_EQ(ViewOfProgress(c.progress), c.view);
  }
}

TEST(ProgressWindowTest, SitsInTheBottomRightCornerOfTheWorkArea) {
  search::ScreenFacts screen;
  screen.screenWidth = 1920;
  screen.screenHeight = 1080;
  screen.workArea = {0, 0, 1920, 1040};  // a taskbar of 40 pixels at the bottom
  EXPECT_EQ(screens::PlaceProgressWindow(screen, 300, 150, 8), (search::WindowPosition{1612, 882}));
  screen.workArea = {};  // unknown (Wine without a taskbar rectangle may give none)
  EXPECT_EQ(screens::PlaceProgressWindow(screen, 300, 150, 8), (search::WindowPosition{1612, 922}));
}

}  // namespace
