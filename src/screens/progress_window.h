#pragma once
// The progress window without its window: a search that runs longer than a moment shows it near the
// taskbar with what the run has got to, and its button stops the search.
#include <string>

#include "platform/pixel_geometry.h"
#include "screens/search_dialog_layout.h"
#include "search/run_control.h"

namespace screens {

inline constexpr const char* kProgressCaption = "Vistrel";
inline constexpr const char* kProgressSearching = "Suche läuft...";
inline constexpr const char* kProgressCancel = "Abbrechen";

// What the window shows of a run's progress.
struct ProgressView {
  std::string count;    // "Treffer x von y geprüft" while the hit list page is built, else ""
  int barPosition = 0;  // 0..kProgressBarRange
  bool operator==(const ProgressView&) const = default;
};
inline constexpr int kProgressBarRange = 1000;

ProgressView ViewOfProgress(const search::RunProgress& progress);

struct ProgressWindowLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  platform::PixelRect searching;  // "Suche läuft..."
  platform::PixelRect count;      // "Treffer x von y geprüft"
  platform::PixelRect bar;
  platform::PixelRect cancelButton;
  int fontHeight = 0;  // Tahoma, as a font height
};

// At 96 DPI; the window layer scales it.
ProgressWindowLayout LayoutProgressWindow();

// The top-left corner for a window of the given outer size (physical pixels): the bottom right corner of
// the work area, next to the taskbar's notification area, `margin` pixels in; the screen's corner when
// the work area is unknown.
search::WindowPosition PlaceProgressWindow(const search::ScreenFacts& screen, int width, int height, int margin);

}  // namespace screens
