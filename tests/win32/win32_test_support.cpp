/*
 * Acts on the test thread's windows from inside whatever message loop is running, and reads their
 * contents back. ActWhenReady keeps one step in globals and OnTimer tries it at each tick; once
 * the deadline has passed, the ticks close what is open instead. Posted actions take another way:
 * each travels as a heap-allocated function through a message-only window, so several can wait at
 * once. The window searches share enumeration callbacks that fill a Search. The step's globals
 * have no lock, so arm a step on the thread whose windows it acts on.
 */
#include "win32_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "config/config_path.h"
#include "platform/files.h"

namespace win32test {

namespace {

using Clock = std::chrono::steady_clock;

// After giving up, the closing goes on for a while: a box may come up only as the previous window closes.
constexpr int kClosingTicks = 30;

std::function<bool()> g_step;
Clock::time_point g_deadline;
int g_closingTicksLeft = 0;
UINT_PTR g_timer = 0;

// Puts all the step's state back to idle. With no timer running it changes nothing, so
// ActWhenReady can call it first every time.
void StopTimer() {
  if (g_timer) KillTimer(nullptr, g_timer);
  g_timer = 0;
  g_step = nullptr;
  g_closingTicksLeft = 0;
}

// Declared early because the closing code needs it before the search helpers are defined.
std::vector<HWND> VisibleThreadWindows();

// Ends whatever modal loop runs on this thread: the open menu, boxes (which a task dialog without a Cancel
// button would not leave on IDCANCEL) and windows. True when there was anything to close.
bool CloseWhatIsOpen() {
  bool closed = false;
  if (OpenMenuWindow()) {
    EndMenu();
    closed = true;
  }
  // The handles were collected beforehand, so closing one window does not disturb the enumeration.
  for (HWND hwnd : VisibleThreadWindows()) {
    if (ClassOf(hwnd) == "#32770")
      EndDialog(hwnd, IDCANCEL);
    else
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    closed = true;
  }
  return closed;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  // The closing phase ends at the first tick that finds nothing open, or after 30 ticks of 30 ms,
  // about 0.9 seconds.
  if (g_closingTicksLeft > 0) {
    if (!CloseWhatIsOpen() || --g_closingTicksLeft == 0) StopTimer();
    return;
  }
  if (!g_step || g_step()) {
    // The deadline is looked at only after the step has failed, so a step that succeeds late still
    // counts.
    StopTimer();
  } else if (Clock::now() > g_deadline) {
    // Dropped first, so that no later tick calls it while the windows are being closed.
    g_step = nullptr;
    ADD_FAILURE() << "gave up waiting for the window to act on; closing what is open";
    g_closingTicksLeft = kClosingTicks;
    CloseWhatIsOpen();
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
  // An empty class name matches every class. Hidden windows are left out.
  if (IsWindowVisible(hwnd) && (search->className.empty() || search->className == name)) search->found.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  // Window class names ignore case, so "BUTTON" finds "Button". Unlike the search over the
  // thread's windows, this one also takes hidden children.
  if (_wcsicmp(search->className.c_str(), name) == 0) search->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> VisibleThreadWindows() { return ThreadWindows(nullptr); }

constexpr UINT kRunAction = WM_APP + 77;

LRESULT CALLBACK ActionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunAction) {
    // The message owns the function: PostAction allocates it, and it is deleted here once it has
    // run.
    auto* action = reinterpret_cast<std::function<void()>*>(lParam);
    (*action)();
    delete action;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A message-only window whose messages run the posted actions; every message loop dispatches them.
HWND ActionWindow() {
  // Made at the first call and kept. Its messages go to the thread that made that call, so the
  // actions run there.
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

void ActWhenReady(std::function<bool()> step, std::chrono::milliseconds patience) {
  StopTimer();  // one step at a time
  g_step = std::move(step);
  g_deadline = Clock::now() + patience;
  // Without a window the system picks the timer's id, and StopTimer needs that returned id to end
  // it.
  g_timer = SetTimer(nullptr, 0, 30, OnTimer);
}

void PostAction(std::function<void()> action) {
  PostMessageW(ActionWindow(), kRunAction, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(action))));
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    wingui::PumpPendingMessages();
    // Asked before the deadline is checked, so a condition that already holds gives true even with
    // no patience left.
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);  // until something comes, or briefly
  }
}

std::vector<HWND> ThreadWindows(const wchar_t* className) {
  Search search{className ? className : L"", {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND OpenMenuWindow() {
  for (HWND hwnd = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); hwnd;
       hwnd = FindWindowExW(nullptr, hwnd, L"#32768", nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // The search goes over the whole desktop, so menus of other programs have to be filtered out
    // by process.
    if (process == GetCurrentProcessId() && IsWindowVisible(hwnd)) return hwnd;
  }
  return nullptr;
}

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The length asked for beforehand can be larger than the real text, so the string is cut to what
  // was copied, which also drops the terminator.
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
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
    // Holds 255 characters and the terminator; longer texts are cut. A separator leaves it empty.
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    items.push_back(platform::WideToUtf8(text));
  }
  return items;
}

std::vector<HWND> TabOrder(HWND dialog, HWND first) {
  std::vector<HWND> order{first};
  // The limit of 100 ends the walk when it never returns to `first`, as when `first` is no tab
  // stop itself.
  for (HWND next = GetNextDlgTabItem(dialog, first, FALSE); next && next != first && order.size() < 100;
       next = GetNextDlgTabItem(dialog, next, FALSE))
    order.push_back(next);
  return order;
}

unsigned WantedDpi() {
  const char* wanted = std::getenv("VISTREL_WINE_DPI");
  return wanted && *wanted ? static_cast<unsigned>(std::atoi(wanted)) : 96u;
}

std::string WriteConfiguration(const std::string& programDir, const std::string& configDir, const ServerLogin& login,
                               const std::function<void(config::TGlobalSettings&)>& more) {
  config::TGlobalSettings settings(platform::WithTrailingDelimiter(configDir) + config::kGlobalSettingsFileName);
  settings.SetIXUser(login.user);
  if (!login.password.empty()) settings.SetIXPasswort(login.password);
  settings.SetIXWSDLLocation(login.wsdlLocation);
  // Runs after the login has been set and before saving, so it can replace those values too.
  if (more) more(settings);
  std::string error;
  if (!settings.Save(error)) return error;
  // Written only once the settings are saved, so a failed save leaves no new pointer to them.
  if (!config::saveConfigPath(programDir, configDir)) return "the pointer file in " + programDir + " was not written";
  return std::string();
}

}  // namespace win32test
