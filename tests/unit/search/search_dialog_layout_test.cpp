/*
 * Checks the arithmetic behind the search dialog's window in plain pixel numbers, without making a
 * window. LayoutSearchDialog turns the fields into rectangles and a client area, and
 * PlaceSearchDialog finds the window's position from the screen, the taskbar, the window height
 * and the DPI.
 */
#include "screens/search_dialog_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using search::PixelRect;
using search::ScreenFacts;
using search::WindowPosition;

std::vector<search::SearchField> Fields(const std::vector<int>& tags) {
  std::vector<search::SearchField> fields;
  for (int tag : tags) fields.push_back({tag, "Feld " + std::to_string(tag), ""});
  return fields;
}

// Rows lie 40 pixels apart by position, not by tag: label top 8 + 40k, edit top 24 + 40k. The
// button shares the last edit's top and the client area ends 9 pixels below it, so two fields give
// 64 + 25 + 9 = 98.
TEST(LayoutSearchDialogTest, FieldsButtonAndClientAreaPerOpening) {
  const struct {
    const char* name;
    std::vector<int> tags;
    int clientWidth, clientHeight;
    std::vector<PixelRect> edits;
    std::vector<PixelRect> labels;
    PixelRect button;
  } cases[] = {
      {"lines 2 and 7",
       {2, 7},
       214,
       98,
       {{8, 24, 129, 45}, {8, 64, 129, 85}},
       {{8, 8, 210, 24}, {8, 48, 210, 64}},
       {135, 64, 210, 89}},
      {"one field", {0}, 214, 58, {{8, 24, 129, 45}}, {{8, 8, 210, 24}}, {135, 24, 210, 49}},
      {"three fields",
       {0, 3, 49},
       214,
       138,
       {{8, 24, 129, 45}, {8, 64, 129, 85}, {8, 104, 129, 125}},
       {{8, 8, 210, 24}, {8, 48, 210, 64}, {8, 88, 210, 104}},
       {135, 104, 210, 129}},
      {"no field keeps the designed button", {}, 214, 43, {}, {}, {131, 10, 206, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = search::LayoutSearchDialog(Fields(c.tags));
    EXPECT_EQ(layout.clientWidth, c.clientWidth);
    EXPECT_EQ(layout.clientHeight, c.clientHeight);
    // Must stop the test on a mismatch, since the loop below indexes the fields by the tags'
    // count.
    ASSERT_EQ(layout.fields.size(), c.tags.size());
    for (size_t k = 0; k < c.tags.size(); ++k) {
      EXPECT_EQ(layout.fields[k].name, "MyName_" + std::to_string(c.tags[k]));
      EXPECT_EQ(layout.fields[k].tag, c.tags[k]);
      EXPECT_EQ(layout.fields[k].caption, "Feld " + std::to_string(c.tags[k]));
      EXPECT_EQ(layout.fields[k].edit, c.edits[k]) << k;
      EXPECT_EQ(layout.fields[k].label, c.labels[k]) << k;
    }
    EXPECT_EQ(layout.button, c.button);
  }
}

TEST(LayoutSearchDialogTest, TwoFieldsMakeTheWindowFiftyFivePixelsTallerThanBetweenOpenings) {
  // 98 - 55 = 43, the same height as the layout without fields.
  EXPECT_EQ(search::LayoutSearchDialog(Fields({2, 7})).clientHeight - search::kClosedClientHeight, 55);
}

// With a taskbar at the bottom, y is screen height less taskbar height less window height: 1080 -
// 40 - 125 = 915. Otherwise the work area's bottom counts: 1080 - 125 = 955. x is the screen width
// less 224 pixels scaled by DPI, 1920 - 336 = 1584 at 144, even beside a taskbar at the right. The
// height of 125 is not scaled.
TEST(PlaceSearchDialogTest, SitsOnTheTaskbarOrOnTheBottomOfTheWorkArea) {
  const PixelRect fullHd{0, 0, 1920, 1080};
  const struct {
    const char* name;
    ScreenFacts screen;
    int dpi;
    WindowPosition expected;
  } cases[] = {
      {"taskbar at the bottom", {true, {0, 1040, 1920, 1080}, 1920, 1080, {0, 0, 1920, 1040}}, 96, {1696, 915}},
      {"taskbar at the bottom, 144 DPI",
       {true, {0, 1020, 1920, 1080}, 1920, 1080, {0, 0, 1920, 1020}},
       144,
       {1584, 895}},
      {"taskbar a little off the left edge", {true, {-2, 1040, 1922, 1082}, 1920, 1080, fullHd}, 96, {1696, 913}},
      {"taskbar at the top", {true, {0, 0, 1920, 40}, 1920, 1080, {0, 40, 1920, 1080}}, 96, {1696, 955}},
      {"taskbar top at 50 is not at the bottom",
       {true, {0, 50, 1920, 90}, 1920, 1080, {0, 90, 1920, 1080}},
       96,
       {1696, 955}},
      {"taskbar top at 70 is low enough at 96 DPI", {true, {0, 70, 1920, 110}, 1920, 1080, fullHd}, 96, {1696, 915}},
      {"but not at 144 DPI", {true, {0, 70, 1920, 110}, 1920, 1080, {0, 0, 1920, 1000}}, 144, {1584, 875}},
      {"taskbar at the right", {true, {1860, 0, 1920, 1080}, 1920, 1080, {0, 0, 1860, 1080}}, 96, {1696, 955}},
      {"taskbar at the left", {true, {0, 0, 60, 1080}, 1920, 1080, {60, 0, 1920, 1080}}, 96, {1696, 955}},
      {"taskbar without a rectangle (Wine)", {true, {0, 0, 0, 0}, 1280, 1024, {0, 0, 1280, 1024}}, 96, {1056, 899}},
      {"no taskbar keeps the position", {false, {}, 1920, 1080, fullHd}, 96, {5, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(search::PlaceSearchDialog(c.screen, 125, c.dpi, {5, 6}), c.expected) << c.name;
}

}  // namespace
