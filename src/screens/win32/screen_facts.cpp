/*
 * Gathers the primary screen's size, its work area and the taskbar's rectangle from the system,
 * afresh at each call.
 */
#include "screens/win32/screen_facts.h"

#include <windows.h>

namespace screens::win32 {

using namespace search;

namespace {

PixelRect FromRect(const RECT& r) { return PixelRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

ScreenFacts ReadScreenFacts() {
  ScreenFacts facts;
  facts.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  facts.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Starts as the whole screen, which stays the answer if the system call fails.
  RECT work{0, 0, facts.screenWidth, facts.screenHeight};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  facts.workArea = FromRect(work);
  if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) {
    RECT r{};
    if (GetWindowRect(taskbar, &r)) {
      // Set only once the rectangle was read, so `taskbar` is filled whenever the flag is true.
      facts.taskbarFound = true;
      facts.taskbar = FromRect(r);
    }
  }
  return facts;
}

}  // namespace screens::win32
