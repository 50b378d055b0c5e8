#include "win32_test_support.h"

#include <chrono>

namespace win32test {

namespace {

std::function<bool()> g_step;
int g_ticks = 0;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ++g_ticks;
  bool done = g_ticks > 330;
  if (!done && g_step) done = g_step();
  if (done) {
    KillTimer(nullptr, id);
    g_step = nullptr;
  }
}

struct Search {
  std::wstring className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectThreadWindow(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (IsWindowVisible(hwnd) && search->className == name) search->found.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (_wcsicmp(search->className.c_str(), name) == 0) search->found.push_back(hwnd);
  return TRUE;
}

}  // namespace

void ActWhenReady(std::function<bool()> step) {
  g_step = std::move(step);
  g_ticks = 0;
  SetTimer(nullptr, 0, 30, OnTimer);
}

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    wingui::PumpPendingMessages();
    Sleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

std::vector<HWND> ThreadWindows(const wchar_t* className) {
  Search search{className, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND OpenMenuWindow() {
  for (HWND hwnd = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); hwnd;
       hwnd = FindWindowExW(nullptr, hwnd, L"#32768", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(hwnd)) return hwnd;
  }
  return nullptr;
}

std::string WindowText(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return platform::WideToUtf8(text);
}

std::string ClassOf(HWND hwnd) {
  wchar_t name[128] = {};
  GetClassNameW(hwnd, name, 128);
  return platform::WideToUtf8(name);
}

std::vector<std::string> ChildTexts(HWND parent, const wchar_t* className) {
  Search search{className, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  std::vector<std::string> texts;
  for (HWND hwnd : search.found) texts.push_back(WindowText(hwnd));
  return texts;
}

HWND FindChild(HWND parent, const wchar_t* className, const std::string& text) {
  Search search{className, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  for (HWND hwnd : search.found)
    if (WindowText(hwnd) == text) return hwnd;
  return nullptr;
}

std::vector<std::string> MenuItems(HMENU menu) {
  std::vector<std::string> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    items.push_back(platform::WideToUtf8(text));
  }
  return items;
}

}  // namespace win32test
