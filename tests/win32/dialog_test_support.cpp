/*
 * Reads text, position and tab order from live controls, and queues callbacks for a running
 * message loop. PostAction sends a heap-allocated callable to a message-only window. Its procedure
 * runs the callable, then frees it.
 */
#include "dialog_test_support.h"

#include <cstdlib>

#include "platform/text.h"

namespace wintest {

namespace {

constexpr UINT kRunAction = WM_APP + 77;

LRESULT CALLBACK ActionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunAction) {
    auto* action = reinterpret_cast<std::function<void()>*>(lParam);
    (*action)();
    delete action;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Created on first use, so the thread that posts first owns the window and runs the actions.
HWND ActionWindow() {
  static HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ActionProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VistrelTestActions";
    RegisterClassW(&wc);
    return CreateWindowW(L"VistrelTestActions", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}

}  // namespace

std::string TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The extra character holds the terminator: "OK" gets 3, then shrinks to the 2 copied.
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return platform::WideToUtf8(text);
}

RECT RectInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<HWND> TabOrder(HWND dialog, HWND first) {
  std::vector<HWND> order{first};
  // The search wraps round to `first`; the cap ends a cycle that never returns there.
  for (HWND next = GetNextDlgTabItem(dialog, first, FALSE); next && next != first && order.size() < 100;
       next = GetNextDlgTabItem(dialog, next, FALSE))
    order.push_back(next);
  return order;
}

unsigned WantedDpi() {
  const char* wanted = std::getenv("VISTREL_WINE_DPI");
  // Unset or empty gives 96, but non-numeric text gives 0.
  return wanted && *wanted ? static_cast<unsigned>(std::atoi(wanted)) : 96u;
}

void PostAction(std::function<void()> action) {
  PostMessageW(ActionWindow(), kRunAction, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(action))));
}

}  // namespace wintest
