#include "app/win32/capture_win32.h"

#include <cwchar>
#include <string>

#include "app/win32/window_helpers.h"
#include "platform/text.h"

namespace app {

std::uint32_t Win32MarkedTextSource::ClipboardSequence() { return GetClipboardSequenceNumber(); }

void Win32MarkedTextSource::SendCopy() {
  AppActivate(FocusOfForegroundWindow());
  SendCtrlC();
}

ClipboardRead Win32MarkedTextSource::ReadClipboard() { return ReadClipboardText(owner_); }

void Win32MarkedTextSource::Sleep(std::chrono::milliseconds duration) { ::Sleep(static_cast<DWORD>(duration.count())); }

ClipboardRead ReadClipboardText(HWND owner) {
  ClipboardRead read;
  if (!OpenClipboard(owner)) {
    read.state = ClipboardState::Busy;
    return read;
  }
  read.state = ClipboardState::NoText;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The text ends at its first NUL, and never beyond the memory block.
      const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      read.text = platform::WideToUtf8(std::wstring_view(text, wcsnlen(text, capacity)));
      read.state = ClipboardState::Text;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return read;
}

}  // namespace app
