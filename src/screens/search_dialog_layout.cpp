/*
 * Computes the search dialog's inner layout from its fields, and its window's place from the
 * screen's measures. LayoutSearchDialog works in unscaled pixels: one label and edit per field,
 * stacked downwards, with the button beside the last edit. PlaceSearchDialog scales its own
 * distances by dpi but takes height as it is, so that must already be in the screen's pixels.
 */
#include "screens/search_dialog_layout.h"

namespace search {

namespace {

constexpr int kFieldLeft = 8;
constexpr int kFirstFieldTop = 24;
constexpr int kFieldStep = 40;
constexpr int kFieldWidth = 121;
constexpr int kEditHeight = 21;
constexpr int kLabelHeight = 13;
constexpr int kLabelSpacing = 3;
constexpr int kLabelRightMargin = 4;
constexpr int kFirstRowGiveBack = 25;
constexpr int kButtonLeftWithFields = 135;
constexpr int kButtonLeft = 131;
constexpr int kButtonTop = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kDistanceFromScreenRight = 224;
constexpr int kTaskbarAtBottomBelow = 50;

PixelRect At(int left, int top, int width, int height) { return PixelRect{left, top, left + width, top + height}; }

}  // namespace

std::string SearchFieldName(int tag) { return "MyName_" + std::to_string(tag); }

SearchDialogLayout LayoutSearchDialog(const std::vector<SearchField>& fields) {
  SearchDialogLayout layout;
  layout.clientWidth = kClosedClientWidth;

  int height = kClosedClientHeight;
  for (size_t k = 0; k < fields.size(); ++k) {
    const int top = kFirstFieldTop + kFieldStep * static_cast<int>(k);
    SearchDialogFieldLayout field;
    field.tag = fields[k].tag;
    field.name = SearchFieldName(fields[k].tag);
    field.caption = fields[k].label;
    field.edit = At(kFieldLeft, top, kFieldWidth, kEditHeight);
    // The label stands above the field and may run as far as the button's right edge.
    const int labelTop = top - kLabelSpacing - kLabelHeight;
    // The rectangle includes the spacing, so it ends where the edit begins: the first label runs
    // from 8 to 24.
    field.label =
        At(kFieldLeft, labelTop, kClosedClientWidth - kLabelRightMargin - kFieldLeft, kLabelHeight + kLabelSpacing);
    layout.fields.push_back(field);
    height += kFieldStep;
  }
  // The first row costs less than a full step: one field adds 15 to the closed height, three add
  // 95.
  if (!fields.empty()) height -= kFirstRowGiveBack;
  layout.clientHeight = height;

  if (fields.empty()) {
    layout.button = At(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
  } else {
    const int lastTop = kFirstFieldTop + kFieldStep * static_cast<int>(fields.size() - 1);
    layout.button = At(kButtonLeftWithFields, lastTop, kButtonWidth, kButtonHeight);
  }
  return layout;
}

WindowPosition PlaceSearchDialog(const ScreenFacts& screen, int height, int dpi, WindowPosition current) {
  if (!screen.taskbarFound) return current;
  WindowPosition position;
  position.left = screen.screenWidth - ScaleForDpi(kDistanceFromScreenRight, dpi);
  // A bar along the left or top edge starts at the top of the screen and fails the second test;
  // one along the right edge fails the first.
  const bool taskbarAtBottom = screen.taskbar.left <= 0 && screen.taskbar.top > ScaleForDpi(kTaskbarAtBottomBelow, dpi);
  if (taskbarAtBottom)
    position.top = screen.screenHeight - screen.taskbar.Height() - height;
  else
    position.top = screen.workArea.bottom - height;
  return position;
}

}  // namespace search
