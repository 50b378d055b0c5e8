/*
 * Collects the thread's usable top-level windows in the constructor, disables them, and enables
 * just these again in the destructor.
 */
#include "wingui/disabled_windows.h"

#include <algorithm>

namespace wingui {

namespace {

BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM param) {
  // Windows that are already disabled stay out of the list, so the destructor does not enable
  // them.
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

}  // namespace

DisabledThreadWindows::DisabledThreadWindows(HWND except) {
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled_));
  disabled_.erase(std::remove(disabled_.begin(), disabled_.end(), except), disabled_.end());
  for (HWND w : disabled_) EnableWindow(w, FALSE);
}

DisabledThreadWindows::~DisabledThreadWindows() {
  for (HWND w : disabled_)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

}  // namespace wingui
