/*
 * Shows how far a running search has come and passes the user's wish to stop it to one callback.
 * Each report is turned into a view of count text and bar position, and the controls are touched
 * only when that view differs from the one last shown. The first report after the window was
 * hidden also clears, places and shows it. The window can therefore be reused for search after
 * search.
 */
#include "screens/win32/progress_window.h"

#include <utility>

#include "screens/win32/screen_facts.h"

namespace screens::win32 {

namespace {

// Turns edges into a corner and a size: left 10 and right 110 give a width of 100.
wingui::Rect Rect96(const platform::PixelRect& r) { return wingui::Rect{r.left, r.top, r.Width(), r.Height()}; }

// The distance to the work area's corner, at 96 DPI.
constexpr int kCornerMargin = 8;

}  // namespace

ProgressWindow::ProgressWindow(HWND owner, std::function<void()> cancel) : cancel_(std::move(cancel)) {
  const ProgressWindowLayout layout = LayoutProgressWindow();
  // A small fixed frame with the close box, above the other windows; Tahoma 8 point.
  Create(wingui::WindowArgs{.className = kClassName,
                            .title = kProgressCaption,
                            .clientSize96 = {layout.clientWidth, layout.clientHeight},
                            .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            .exStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME,
                            .owner = owner,
                            .font = {L"Tahoma", layout.fontHeight}});
  L_Searching.Create(
      *this, wingui::LabelArgs{.name = "L_Searching", .text = kProgressSearching, .rect = Rect96(layout.searching)});
  L_Count.Create(*this, wingui::LabelArgs{.name = "L_Count", .rect = Rect96(layout.count)});
  PB_Progress.Create(
      *this, wingui::ProgressBarArgs{.name = "PB_Progress", .rect = Rect96(layout.bar), .range = kProgressBarRange});
  // IDCANCEL: Esc presses it.
  B_Abbrechen.Create(*this, wingui::ButtonArgs{.name = "B_Abbrechen",
                                               .text = kProgressCancel,
                                               .rect = Rect96(layout.cancelButton),
                                               .id = IDCANCEL,
                                               .isDefault = true,
                                               .onClick = [this] { cancel_(); }});
  SetDefaultButton(B_Abbrechen.Id());
  MakeRoomForTexts();
}

void ProgressWindow::ShowProgress(const search::RunProgress& progress) {
  const ProgressView view = ViewOfProgress(progress);
  if (!IsVisible()) {
    // Reset together with the controls: otherwise a first view equal to the previous search's last
    // one would be skipped below, leaving the controls cleared.
    shown_ = ProgressView{};
    L_Count.SetText("");
    PB_Progress.SetPosition(0);
    Place();
    // Not activated: the user goes on typing where they were; a click on the window gives it the keys.
    Show(SW_SHOWNOACTIVATE);
  }
  if (view == shown_) return;
  L_Count.SetText(view.count);
  PB_Progress.SetPosition(view.barPosition);
  shown_ = view;
}

// Nothing is hidden here; that is left to Close(). `cancel_` is called unchecked, so the
// constructor must be given a callable function.
void ProgressWindow::OnClose() { cancel_(); }

void ProgressWindow::Place() {
  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  // The outer size includes the caption and frame, and is in pixels like the screen facts; hence
  // the margin is scaled as well.
  const search::WindowPosition at =
      PlaceProgressWindow(ReadScreenFacts(), outer.right - outer.left, outer.bottom - outer.top, Scale(kCornerMargin));
  MoveTo(at.left, at.top);
}

}  // namespace screens::win32
