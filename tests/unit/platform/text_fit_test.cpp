/*
 * Feeds lists of boxes to FitTexts and compares the rectangles that come back, in the order of the
 * input. Small helpers build boxes that have a text to fit, that can only be moved, or that act as
 * a group around others. Tables of cases cover growth and auto-sized labels, and a last test puts
 * boxes on tab pages. The gap passed in is 2 pixels throughout, and expected positions depend on
 * it.
 */
#include "platform/text_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PixelRect. It prints width and height, so that a failure reads like the arguments of R.
void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << ")";
}
}  // namespace platform

namespace {

using platform::FitTexts;
using platform::PixelRect;
using platform::TextBox;

// left, top, width, height
PixelRect R(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

TextBox Text(PixelRect r, int neededWidth, int neededHeight = 0) {
  return {.rect = r, .neededWidth = neededWidth, .neededHeight = neededHeight};
}
TextBox Plain(PixelRect r) { return {.rect = r}; }
// The needed width is that of the group's own caption; with 0 only the content can widen the
// group.
TextBox Group(PixelRect r, int neededWidth = 0) { return {.rect = r, .neededWidth = neededWidth, .isGroup = true}; }

struct Case {
  std::string name;
  std::vector<TextBox> boxes;
  std::vector<PixelRect> expected;
};

// The hotkey group of the settings page at 144 DPI, as a fixture: a check box, a label with its
// picture to the right, and a second check box, in a group.
std::vector<TextBox> HotkeyGroup(int labelNeeds, int checkNeeds) {
  // The label ends at 843, two pixels before the picture, and the second check box at 897, five
  // before the group's edge at 902. If the label needs 190, the picture moves by 22 to 867 and the
  // edge to 924. If the check box needs 240, it ends at 915 and the edge goes to 920.
  return {Group(R(651, 77, 251, 183)), Text(R(675, 110, 210, 26), 150), Text(R(675, 185, 168, 20), labelNeeds),
          Plain(R(845, 180, 24, 24)), Text(R(675, 213, 222, 26), checkNeeds)};
}

TEST(FitTextsTest, BoxesGrowToTheirTextsAndMakeRoom) {
  // In the neighbour case the text grows by 25, so the picture in its row goes from 112 to 137.
  // Height works differently: a label from 10 to 23 above an edit at 24 keeps its bottom when it
  // needs 15 and starts at 8. If it already reaches into the edit, to 196 over 195, its bottom
  // becomes 195 and its top 174.
  const Case cases[] = {
      {"text fits: nothing changes",
       {Text(R(10, 10, 100, 13), 100, 13), Plain(R(120, 10, 50, 21))},
       {R(10, 10, 100, 13), R(120, 10, 50, 21)}},
      {"text wider: only the box widens",
       {Text(R(10, 10, 100, 13), 130), Plain(R(10, 40, 50, 21))},
       {R(10, 10, 130, 13), R(10, 40, 50, 21)}},
      {"a neighbour in the row moves along, one below and one to the left stay",
       {Plain(R(0, 10, 8, 13)), Text(R(10, 10, 100, 13), 125), Plain(R(112, 8, 16, 16)), Plain(R(120, 30, 40, 13))},
       {R(0, 10, 8, 13), R(10, 10, 125, 13), R(137, 8, 16, 16), R(120, 30, 40, 13)}},
      {"two pictures on the same place both move along",
       {Text(R(16, 72, 112, 13), 120), Plain(R(129, 69, 16, 16)), Plain(R(129, 69, 16, 16))},
       {R(16, 72, 120, 13), R(137, 69, 16, 16), R(137, 69, 16, 16)}},
      {"the label pushes its picture and the group grows by what sticks out",
       HotkeyGroup(190, 200),
       {R(651, 77, 273, 183), R(675, 110, 210, 26), R(675, 185, 190, 20), R(867, 180, 24, 24), R(675, 213, 222, 26)}},
      {"the group keeps its right margin around a box that outgrows it",
       HotkeyGroup(150, 240),
       {R(651, 77, 269, 183), R(675, 110, 210, 26), R(675, 185, 168, 20), R(845, 180, 24, 24), R(675, 213, 240, 26)}},
      {"a group that grows moves the group to its right with its content",
       {Group(R(0, 0, 100, 50)), Text(R(10, 20, 80, 13), 100), Group(R(110, 0, 100, 50)), Plain(R(120, 20, 50, 21)),
        Plain(R(0, 60, 210, 21))},
       {R(0, 0, 120, 50), R(10, 20, 100, 13), R(130, 0, 100, 50), R(140, 20, 50, 21), R(0, 60, 210, 21)}},
      {"nested groups grow from the inside out",
       {Group(R(0, 0, 170, 260)), Group(R(16, 150, 140, 95)), Text(R(24, 170, 121, 17), 140)},
       {R(0, 0, 189, 260), R(16, 150, 159, 95), R(24, 170, 140, 17)}},
      {"a group's own caption widens it",
       {Group(R(0, 0, 100, 50), 130), Plain(R(10, 20, 50, 21))},
       {R(0, 0, 130, 50), R(10, 20, 50, 21)}},
      {"a taller text makes the box taller without moving anything",
       {Text(R(10, 10, 100, 13), 90, 15), Plain(R(10, 40, 100, 21))},
       {R(10, 10, 100, 15), R(10, 40, 100, 21)}},
      {"a taller label right above its edit grows upwards",
       {Text(R(10, 10, 100, 13), 90, 15), Plain(R(10, 24, 100, 21))},
       {R(10, 8, 100, 15), R(10, 24, 100, 21)}},
      {"a taller label that rounding left a pixel into its edit ends on the edit's top",
       {Text(R(10, 176, 100, 20), 90, 21), Plain(R(10, 195, 100, 32))},
       {R(10, 174, 100, 21), R(10, 195, 100, 32)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitTexts(c.boxes, 2), c.expected);
  }
}

// Unlike a plain Text box, which keeps at least its designed width, this one may also shrink: 100
// becomes 60 in the first case.
TextBox AutoSized(PixelRect r, int neededWidth) {
  TextBox box = Text(r, neededWidth);
  box.sizeToText = true;
  return box;
}

// An auto-sized label takes the width of its text; what follows it moves only when the text would
// come closer to it than the gap (here 2 pixels), whatever width the label was designed with.
TEST(FitTextsTest, AutoSizedLabelsFollowTheirTextAndKeepTheGap) {
  // The right edge stays at 594, so a text of 160 starts at 434.
  TextBox rightAligned = AutoSized(R(494, 120, 100, 16), 160);
  rightAligned.keepRight = true;
  // A label from 10 that needs 100 ends at 110, just 2 before its neighbour at 112, and nothing
  // moves. With 110 it ends at 120, the neighbour goes to 122, and the box after it moves by the
  // same 10. In the group, 135 ends at 151 and fits the edge at 153; 140 ends at 156 and pushes
  // the edge to 158.
  const Case cases[] = {
      {"narrower than designed",
       {AutoSized(R(10, 10, 100, 13), 60), Plain(R(112, 10, 20, 13))},
       {R(10, 10, 60, 13), R(112, 10, 20, 13)}},
      {"wider than designed, still clear of its neighbour",
       {AutoSized(R(10, 10, 50, 13), 100), Plain(R(112, 10, 20, 13))},
       {R(10, 10, 100, 13), R(112, 10, 20, 13)}},
      {"up to the gap",
       {AutoSized(R(10, 10, 50, 13), 110), Plain(R(112, 10, 20, 13)), Plain(R(140, 10, 20, 13))},
       {R(10, 10, 110, 13), R(122, 10, 20, 13), R(150, 10, 20, 13)}},
      {"in a group: clear of the frame, then the group grows",
       {Group(R(0, 0, 153, 85)), AutoSized(R(16, 29, 130, 13), 135), Group(R(160, 0, 100, 85)),
        AutoSized(R(16, 50, 130, 13), 140)},
       {R(0, 0, 158, 85), R(16, 29, 135, 13), R(165, 0, 100, 85), R(16, 50, 140, 13)}},
      {"right-aligned: grows to the left", {rightAligned}, {R(434, 120, 160, 16)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitTexts(c.boxes, 2), c.expected);
  }
}

// Controls on different pages of a tab never show together: one never makes room for another.
TEST(FitTextsTest, BoxesOnOtherPagesDoNotMove) {
  TextBox label = Text(R(10, 10, 100, 13), 130);
  label.page = 1;
  TextBox sameRowOtherPage = Plain(R(120, 10, 50, 21));
  sameRowOtherPage.page = 2;
  TextBox sameRowSamePage = Plain(R(120, 30, 50, 21));
  sameRowSamePage.rect = R(112, 8, 50, 21);
  sameRowSamePage.page = 1;
  // The label grows by 30: the box on its page moves from 112 to 142, while the one on page 2
  // stays at 120, although the label now reaches 140.
  EXPECT_EQ(FitTexts({label, sameRowOtherPage, sameRowSamePage}, 2),
            (std::vector<PixelRect>{R(10, 10, 130, 13), R(120, 10, 50, 21), R(142, 8, 50, 21)}));
}

}  // namespace
