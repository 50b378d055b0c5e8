#pragma once
// Where the search dialog's controls and the dialog itself go. Controls are laid out at 96 DPI (the window
// layer scales them to the monitor's DPI); the placement on the screen works in physical pixels.
#include <string>
#include <vector>

#include "platform/pixel_geometry.h"
#include "search/search_fields.h"

namespace search {

using platform::PixelRect;
using platform::ScaleForDpi;

// The dialog's client area between openings and at design.
inline constexpr int kClosedClientWidth = 214;
inline constexpr int kClosedClientHeight = 43;

struct SearchDialogFieldLayout {
  int tag = 0;          // the mask line's index
  std::string name;     // the field's name: "MyName_" and the line's index
  std::string caption;  // the label above the field: the index field's name
  PixelRect label;
  PixelRect edit;
};

struct SearchDialogLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  std::vector<SearchDialogFieldLayout> fields;  // top to bottom
  PixelRect button;                             // B_Suchen
};

// The controls for one opening at 96 DPI: field k's edit at left 8, top 24 + 40 k, 121 wide and 21 high,
// its label 3 pixels above it; B_Suchen (75 x 25) at left 135 in the last field's row, or at 131, 10
// without a field. Each field makes the client area 40 pixels taller, and the first field's row takes 25
// of that back. Fields widen with the window; the button keeps its distance to the right edge.
SearchDialogLayout LayoutSearchDialog(const std::vector<SearchField>& fields);

// The name of the field for mask line `tag`.
std::string SearchFieldName(int tag);

// What is known of the screen when the dialog is placed. All values in physical pixels.
struct ScreenFacts {
  bool taskbarFound = false;  // a window of the class "Shell_TrayWnd" exists
  PixelRect taskbar;          // its rectangle (Wine's is empty)
  int screenWidth = 0;        // the primary screen
  int screenHeight = 0;
  PixelRect workArea;  // the primary screen without the taskbar
};

struct WindowPosition {
  int left = 0;
  int top = 0;
  bool operator==(const WindowPosition&) const = default;
};

// The dialog's top-left corner for its outer height `height`. The dialog's left edge is 224 design
// pixels left of the screen's right edge. With the taskbar at the bottom (its left edge at 0 or less, its
// top more than 50 design pixels down) the dialog sits on the taskbar; with a taskbar elsewhere (or one
// without a rectangle) it sits on the bottom of the work area. Without a taskbar it keeps `current`.
WindowPosition PlaceSearchDialog(const ScreenFacts& screen, int height, int dpi, WindowPosition current);

}  // namespace search
