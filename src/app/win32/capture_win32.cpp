/*
 * Reads, saves and restores the clipboard and finds the program behind a window, with the class
 * methods forwarding to the free functions below and passing the stored owner window. Each
 * clipboard function opens the clipboard, does its work and closes it again before returning; if
 * opening fails it returns at once. A snapshot holds byte copies, so it outlives later changes to
 * the clipboard.
 */
#include "app/win32/capture_win32.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "app/win32/window_helpers.h"
#include "platform/text.h"

namespace app {

std::uint32_t Win32MarkedTextSource::ClipboardSequence() { return GetClipboardSequenceNumber(); }

void Win32MarkedTextSource::SendCopy() {
  // Activation comes first because the keystroke goes to whichever window has the focus.
  AppActivate(FocusOfForegroundWindow());
  SendCtrlC();
}

ClipboardRead Win32MarkedTextSource::ReadClipboard() { return ReadClipboardText(owner_); }

void Win32MarkedTextSource::Sleep(std::chrono::milliseconds duration) { ::Sleep(static_cast<DWORD>(duration.count())); }

std::string Win32MarkedTextSource::ForegroundProgram() { return ProgramOfWindow(GetForegroundWindow()); }

std::optional<ClipboardSnapshot> Win32MarkedTextSource::TakeClipboardSnapshot() {
  // The qualifier selects the free function; the bare name would find this method.
  return app::TakeClipboardSnapshot(owner_);
}

bool Win32MarkedTextSource::PutClipboardSnapshot(const ClipboardSnapshot& snapshot) {
  return app::PutClipboardSnapshot(owner_, snapshot);
}

std::string ProgramOfWindow(HWND window) {
  DWORD processId = 0;
  // A window destroyed meanwhile gives thread id 0 and ends here like a null handle.
  if (!window || !GetWindowThreadProcessId(window, &processId) || processId == 0) return std::string();
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return std::string();
  std::wstring path(32768, L'\0');  // the longest path Windows knows
  // Passed in as the buffer's size in characters and returned as the path's length without the
  // NUL.
  DWORD length = static_cast<DWORD>(path.size());
  const bool read = QueryFullProcessImageNameW(process, 0, path.data(), &length) != FALSE;
  CloseHandle(process);
  return read ? platform::WideToUtf8(std::wstring_view(path.data(), length)) : std::string();
}

std::optional<ClipboardSnapshot> TakeClipboardSnapshot(HWND owner) {
  if (!OpenClipboard(owner)) return std::nullopt;
  ClipboardSnapshot snapshot;
  std::size_t taken = 0;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    if (!IsMemoryBlockFormat(format)) continue;
    HANDLE data = GetClipboardData(format);  // a format rendered on request is rendered now
    if (!data) continue;
    const SIZE_T size = GlobalSize(data);
    // A format that does not fit is skipped without ending the loop: taken grows only by what was
    // copied, so a smaller one later may still go in.
    if (size == 0 || !FitsInSnapshot(taken, size)) continue;
    const void* bytes = GlobalLock(data);
    if (!bytes) continue;
    snapshot.push_back({format, std::string(static_cast<const char*>(bytes), size)});
    GlobalUnlock(data);
    taken += size;
  }
  CloseClipboard();
  return snapshot;
}

bool PutClipboardSnapshot(HWND owner, const ClipboardSnapshot& snapshot) {
  if (!OpenClipboard(owner)) return false;
  // Also makes owner the clipboard's owner; with a null owner the SetClipboardData calls below
  // would fail.
  EmptyClipboard();
  for (const ClipboardItem& item : snapshot) {
    // SetClipboardData requires movable memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, item.data.size());
    if (!memory) continue;
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, item.data.data(), item.data.size());
      GlobalUnlock(memory);
      // On success the clipboard owns the block; otherwise it is still ours to free.
      if (SetClipboardData(item.format, memory)) continue;
    }
    GlobalFree(memory);
  }
  CloseClipboard();
  // Formats that could not be allocated or set are left out without changing this result.
  return true;
}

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
      // A 12-byte block holding "abc" and a NUL has capacity 6 and yields 3 characters.
      read.text = platform::WideToUtf8(std::wstring_view(text, wcsnlen(text, capacity)));
      read.state = ClipboardState::Text;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return read;
}

}  // namespace app
