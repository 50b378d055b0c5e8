#pragma once
// The progress window of a long search: "Suche läuft...", the hits checked for the hit list page with a
// bar, and "Abbrechen". It shows near the taskbar without taking the focus from the program the user
// works in; its button, Esc and its close box all cancel the search.
#include <windows.h>

#include <functional>

#include "screens/progress_window.h"
#include "search/run_control.h"
#include "wingui/controls.h"
#include "wingui/window.h"

namespace screens::win32 {

class ProgressWindow final : public wingui::Window {
 public:
  static constexpr const wchar_t* kClassName = L"VistrelProgress";

  // `cancel`: what the button, Esc and the close box do.
  ProgressWindow(HWND owner, std::function<void()> cancel);

  // Shows the progress, placing and showing the window first when it is hidden.
  void ShowProgress(const search::RunProgress& progress);
  // The search is over: the window goes.
  void Close() { Hide(); }

  wingui::Label L_Searching;
  wingui::Label L_Count;
  wingui::ProgressBar PB_Progress;
  wingui::Button B_Abbrechen;

 protected:
  void OnClose() override;

 private:
  void Place();

  std::function<void()> cancel_;
  ProgressView shown_;
};

}  // namespace screens::win32
