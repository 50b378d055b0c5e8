/*
 * Turns a run's counters into text and bar position, and computes the progress window's geometry
 * and its place on the screen.
 */
#include "screens/progress_window.h"

namespace screens {

ProgressView ViewOfProgress(const search::RunProgress& progress) {
  ProgressView view;
  // Without a total there is nothing to count, and the division below would be by zero.
  if (progress.total == 0) return view;
  const std::size_t checked = progress.checked < progress.total ? progress.checked : progress.total;
  view.count = "Treffer " + std::to_string(checked) + " von " + std::to_string(progress.total) + " geprüft";
  // Multiplying first keeps the fraction: 3 of 7 gives 3000 / 7 = 428, while 3 / 7 would already
  // be 0. The capped count keeps the bar within its range.
  view.barPosition = static_cast<int>(checked * kProgressBarRange / progress.total);
  return view;
}

ProgressWindowLayout LayoutProgressWindow() {
  ProgressWindowLayout layout;
  layout.clientWidth = 260;
  layout.clientHeight = 104;
  layout.searching = platform::PixelRect{12, 10, 248, 26};
  layout.count = platform::PixelRect{12, 30, 248, 46};
  layout.bar = platform::PixelRect{12, 50, 248, 66};
  layout.cancelButton = platform::PixelRect{158, 74, 248, 97};
  layout.fontHeight = -11;
  return layout;
}

search::WindowPosition PlaceProgressWindow(const search::ScreenFacts& screen, int width, int height, int margin) {
  platform::PixelRect area = screen.workArea;
  if (area.Width() <= 0 || area.Height() <= 0)
    area = platform::PixelRect{0, 0, screen.screenWidth, screen.screenHeight};
  return search::WindowPosition{area.right - width - margin, area.bottom - height - margin};
}

}  // namespace screens
