#pragma once
// Window helpers of the hotkeys and the tray icon: bringing a window to the front while another
// program owns the foreground, the Shift state, and the copy of marked text in the application in front.
#include <windows.h>

namespace app {

// Makes `window` the foreground window even while another process owns the foreground (restores it
// when minimised). True when it is the foreground window afterwards.
bool ForceForegroundWindow(HWND window);

// True while a Shift key is down, from the thread's keyboard state or the key's physical state.
bool ShiftDown();

// The window with the keyboard focus in the application in front (seen through the input of the
// foreground window's thread); the own thread's focus when that cannot be attached.
HWND FocusOfForegroundWindow();

// Activates a window as a keystroke utility does: WM_SYSCOMMAND SC_HOTKEY, then SC_RESTORE, both with
// the window as parameter, then SetForegroundWindow.
void AppActivate(HWND window);

// Synthesises Ctrl+C: Ctrl down, C down, C up, Ctrl up, each with its scan code and none as an extended
// key; after each event the keyboard messages waiting in the own queue are handled.
void SendCtrlC();

}  // namespace app
