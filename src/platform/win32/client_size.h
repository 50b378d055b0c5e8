#pragma once
// Sizing a window by its client area.
#include <windows.h>

namespace platform::win32 {

// Gives `window` a client area of `width` x `height` pixels, whatever frame it is drawn with (the
// frame's DPI may differ from the one the contents are laid out for). Returns the outer size.
inline SIZE SetClientSize(HWND window, int width, int height, UINT dpi) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  RECT outer{0, 0, width, height};
  AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, dpi);
  SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != width || client.bottom != height) {
    size.cx += width - client.right;
    size.cy += height - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return size;
}

}  // namespace platform::win32
