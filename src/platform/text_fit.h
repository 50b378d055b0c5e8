#pragma once
// Making room for texts. A window is designed at 96 DPI, but a font does not grow in step with the DPI
// (and Windows' Tahoma is not Wine's), so a text can be wider than the box it was designed in. The
// rule here widens such a box to its measured text, moves what stands to its right in the same row
// along, and widens the group box around it, which in turn moves and widens what is around the group.
#include <vector>

#include "platform/pixel_geometry.h"

namespace platform {

struct TextBox {
  PixelRect rect;       // as designed, at the window's DPI
  int neededWidth = 0;  // the measured text and what the control draws beside it; 0: no text
  int neededHeight = 0;
  bool sizeToText = false;  // the width always follows the text (an auto-sized label), narrower too
  bool keepRight = false;   // with sizeToText: the right edge stays put and the box grows to the left
  bool isGroup = false;     // a group box: the boxes that lie inside its rectangle are its content
  int page = 0;             // boxes on different pages of a tab control never show together
};

// Where each box goes, in the order given. A box inside a group keeps its distance to the group's right
// edge; a box moved along takes what lies inside it with it. An auto-sized text has the room up to
// `gap` pixels before what follows it in its row and before its group's right edge. A taller text makes its box taller
// downwards, or upwards when something lies right below it. Nothing ever gets narrower than designed
// except a sizeToText box, and nothing else moves up, down or to the left.
std::vector<PixelRect> FitTexts(const std::vector<TextBox>& boxes, int gap);

}  // namespace platform
