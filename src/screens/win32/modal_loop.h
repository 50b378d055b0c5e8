#pragma once
// A modal showing of one of our own windows: the owner is disabled and the window's messages are pumped
// (with dialog keys: Tab, Enter, Esc) until `done` becomes true.
#include <windows.h>

namespace screens::win32 {

void RunModal(HWND window, HWND owner, const bool& done);

}  // namespace screens::win32
