#include "app/win32/window_helpers.h"

namespace app {

bool ForceForegroundWindow(HWND window) {
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (GetForegroundWindow() == window) return true;

  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
  bool done = false;
  if (AttachThreadInput(windowThread, foregroundThread, TRUE)) {
    BringWindowToTop(window);
    SetForegroundWindow(window);
    AttachThreadInput(windowThread, foregroundThread, FALSE);
    done = GetForegroundWindow() == window;
  }
  if (!done) {
    // Allow the change for a moment by setting the foreground lock time-out to 0.
    DWORD timeout = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_SENDCHANGE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<ULONG_PTR>(timeout)),
                          SPIF_SENDCHANGE);
  }
  return GetForegroundWindow() == window;
}

bool ShiftDown() {
  BYTE state[256] = {};
  if (GetKeyboardState(state) && (state[VK_SHIFT] & 0x80) != 0) return true;
  // The thread's state follows the keyboard messages it has read; a program that works in the
  // background reads none, so the key's physical state counts too.
  return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

HWND FocusOfForegroundWindow() {
  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const DWORD ownThread = GetCurrentThreadId();
  if (foregroundThread && foregroundThread != ownThread && AttachThreadInput(ownThread, foregroundThread, TRUE)) {
    HWND focus = GetFocus();
    AttachThreadInput(ownThread, foregroundThread, FALSE);
    return focus;
  }
  return GetFocus();
}

void AppActivate(HWND window) {
  SendMessageW(window, WM_SYSCOMMAND, SC_HOTKEY, reinterpret_cast<LPARAM>(window));
  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, reinterpret_cast<LPARAM>(window));
  SetForegroundWindow(window);
}

namespace {

// The keyboard messages waiting in the own queue (WM_KEYDOWN to WM_UNICHAR).
void HandleOwnKeyboardMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void KeyEvent(BYTE key, bool up) {
  const BYTE scan = static_cast<BYTE>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  keybd_event(key, scan, up ? KEYEVENTF_KEYUP : 0, 0);
  HandleOwnKeyboardMessages();
}

}  // namespace

void SendCtrlC() {
  KeyEvent(VK_CONTROL, false);
  KeyEvent('C', false);
  KeyEvent('C', true);
  KeyEvent(VK_CONTROL, true);
}

}  // namespace app
