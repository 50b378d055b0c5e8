#pragma once
// Helpers for driving real windows in-process: pumping the queue, reading controls.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

std::string TextOf(HWND control);

// A control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// The tab stops from `first` on, in the order Tab visits them, until it comes round again.
std::vector<HWND> TabOrder(HWND dialog, HWND first);

// The DPI the test program was started for (VISTREL_WINE_DPI), 96 when none was given.
unsigned WantedDpi();

// Runs `action` from inside the message loop that is running at that moment (a modal window's).
void PostAction(std::function<void()> action);

}  // namespace wintest
