#pragma once
// What a modal loop needs around it: the thread's other windows cannot be used while it runs.
#include <windows.h>

#include <vector>

namespace wingui {

// Disables the thread's visible, enabled top-level windows (all but `except`) for the lifetime of this
// object, then enables again those that still exist.
class DisabledThreadWindows {
 public:
  explicit DisabledThreadWindows(HWND except = nullptr);
  ~DisabledThreadWindows();
  DisabledThreadWindows(const DisabledThreadWindows&) = delete;
  DisabledThreadWindows& operator=(const DisabledThreadWindows&) = delete;

 private:
  std::vector<HWND> disabled_;
};

}  // namespace wingui
