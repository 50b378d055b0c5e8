#include "app/win32/program_messages.h"

#include "app/app_core.h"
#include "app/win32/hotkeys_win32.h"
#include "app/win32/window_helpers.h"
#include "platform/text.h"

namespace app {

namespace {

// Runs a popup menu at the cursor and returns the chosen command (0 for none). The window is made the
// foreground window first, so that the menu closes when the user clicks elsewhere.
int TrackAtCursor(HWND owner, HMENU menu) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const int command = static_cast<int>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, cursor.x, cursor.y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  return command;
}

}  // namespace

std::wstring MenuText(const std::string& caption) {
  std::wstring text;
  for (wchar_t c : platform::Utf8ToWide(caption)) {
    text.push_back(c);
    if (c == L'&') text.push_back(L'&');
  }
  return text;
}

void ProgramMessages::Attach(HWND window, HICON icon) {
  window_ = window;
  icon_ = icon;
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

bool ProgramMessages::AddTrayIcon() { return tray_.Add(window_, kTrayMessage, icon_, L"Vistrel"); }

std::optional<std::size_t> ProgramMessages::ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries) {
  HMENU menu = CreatePopupMenu();
  for (std::size_t i = 0; i < entries.size(); ++i)
    AppendMenuW(menu, MF_STRING, kTemplateMenuFirst + i, MenuText(entries[i].caption).c_str());
  ForceForegroundWindow(window_);
  const int command = TrackAtCursor(window_, menu);
  DestroyMenu(menu);
  if (command < kTemplateMenuFirst || command >= kTemplateMenuFirst + static_cast<int>(entries.size()))
    return std::nullopt;
  return static_cast<std::size_t>(command - kTemplateMenuFirst);
}

void ProgramMessages::ShowTrayMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, Konfiguration, L"Konfiguration");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, Ende1, L"Ende");
  SetForegroundWindow(window_);
  const int command = TrackAtCursor(window_, menu);
  DestroyMenu(menu);
  if (command) Handle(WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void ProgramMessages::OnTrayMessage(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDOWN:
      leftButtonPressed_ = true;
      break;
    case WM_LBUTTONUP:
      // A click: the button was pressed on the icon and released over it.
      if (leftButtonPressed_) {
        leftButtonPressed_ = false;
        core_.TrayIcon_VistrelClick(ShiftDown());
      }
      break;
    case WM_RBUTTONUP:
      ShowTrayMenu();
      break;
    default:
      break;
  }
}

std::optional<LRESULT> ProgramMessages::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTrayMessage) {
    OnTrayMessage(lParam);
    return 0;
  }
  if (message == kSearchEndedMessage) {
    core_.SearchHandBack();
    return 0;
  }
  if (taskbarCreated_ && message == taskbarCreated_) {
    // The new taskbar has no icons; a stale entry of ours goes first.
    tray_.Remove();
    AddTrayIcon();
    return 0;
  }
  switch (message) {
    case WM_HOTKEY:
      if (const std::optional<HotkeyId> hotkey = hotkeys_.IdOf(wParam)) core_.WMHotKey(*hotkey);
      return 0;
    case WM_COMMAND:
      // The tray menu's commands (a menu's command comes without a control).
      if (lParam != 0) break;
      if (LOWORD(wParam) == Konfiguration) {
        core_.KonfigurationClick();
        return 0;
      }
      if (LOWORD(wParam) == Ende1) {
        if (end) end();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      // The session ends, or an installer's Restart Manager asks to close the program: it may.
      return TRUE;
    case WM_ENDSESSION:
      // It ends as "Ende" does, so the icon and the hotkeys go cleanly; a called-off end changes nothing.
      if (wParam && end) end();
      return 0;
    case WM_TIMER:
      if (wParam != kProgressTimer) break;
      if (progressTick) progressTick();
      return 0;
    case WM_DESTROY:
      // The window itself goes on to end the message loop.
      core_.FormDestroy();
      tray_.Remove();
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace app
