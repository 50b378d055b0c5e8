#pragma once
// Helpers for driving real windows in-process: pumping the queue, reading controls.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Handles every message waiting in the queue.
void Pump();

std::string TextOf(HWND control);

// A control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// The tab stops from `first` on, in the order Tab visits them, until it comes round again.
std::vector<HWND> TabOrder(HWND dialog, HWND first);

// Runs `action` from inside the message loop that is running at that moment (a modal window's).
void PostAction(std::function<void()> action);

}  // namespace wintest
