// The capture's Windows side under Wine: the clipboard read as Unicode text, a clipboard held open by
// another thread, the four synthesised key events of Ctrl+C, a whole capture from a window of this
// process that has the marked text, the clipboard given back after it, and the program of a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/capture.h"
#include "app/win32/capture_win32.h"
#include "app/win32/window_helpers.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "win32_test_support.h"
#include "wingui/controls.h"
#include "wingui/window.h"

namespace {

void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // One character more than the text, for the terminating zero that CF_UNICODETEXT needs.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* target = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, target);
  GlobalUnlock(memory);
  // From here the system owns the memory, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

TEST(CaptureWin32Test, TheClipboardIsReadAsUnicodeText) {
  // Umlauts, the euro sign and a character outside the basic plane (a surrogate pair) survive.
  PutOnClipboard(L"Müller € 😀\r\n");
  const app::ClipboardRead read = app::ReadClipboardText(nullptr);
  EXPECT_EQ(read.state, app::ClipboardState::Text);
  EXPECT_EQ(read.text, "Müller € 😀\r\n");

  // An empty clipboard could be opened but holds no text, which is a different result from one
  // that could not be opened.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(app::ReadClipboardText(nullptr).state, app::ClipboardState::NoText);
}

TEST(CaptureWin32Test, AClipboardHeldOpenElsewhereIsBusy) {
  PutOnClipboard(L"x");
  // The handshake between the threads: `tried` tells the test that the attempt is over, `release`
  // tells the holder to let go.
  std::atomic<bool> tried{false}, opened{false}, release{false};
  std::thread holder([&] {
    // The window is created in the holder's thread, so the clipboard is open for a window that is
    // not the reader's.
    wingui::Window w;
    w.Create({.className = L"VistrelClipboardHolder", .title = "holder"});
    opened = OpenClipboard(w.Hwnd()) != FALSE;
    // Set after `opened`, so the test reads that value only once it is final.
    tried = true;
    while (!release) Sleep(5);
    if (opened) CloseClipboard();
  });
  while (!tried) Sleep(5);
  // An EXPECT, because an ASSERT would leave the test with the thread still running, and
  // destroying a joinable std::thread ends the program.
  EXPECT_TRUE(opened);
  EXPECT_EQ(app::ReadClipboardText(nullptr).state, app::ClipboardState::Busy);
  release = true;
  // The join guarantees that the clipboard is closed before the last read.
  holder.join();
  EXPECT_EQ(app::ReadClipboardText(nullptr).state, app::ClipboardState::Text);
}

struct KeyEvent {
  DWORD vk, scan;
  bool up, extended;
  bool operator==(const KeyEvent&) const = default;
};
// Global because a hook procedure gets no pointer of the caller's own.
std::vector<KeyEvent> g_keys;

LRESULT CALLBACK RecordKey(int code, WPARAM wParam, LPARAM lParam) {
  // Only with HC_ACTION does lParam point to a keyboard record; other codes are just passed on.
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_keys.push_back(
        {k->vkCode, k->scanCode, wParam == WM_KEYUP || wParam == WM_SYSKEYUP, (k->flags & LLKHF_EXTENDED) != 0});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(CaptureWin32Test, CtrlCIsFourKeyEventsInOrder) {
  g_keys.clear();
  // Windows calls a low-level keyboard hook through the message loop of the thread that installed
  // it, so nothing is recorded until messages are pumped.
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, RecordKey, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  app::SendCtrlC();
  EXPECT_TRUE(win32test::PumpUntil([] { return g_keys.size() >= 4; }));
  UnhookWindowsHookEx(hook);
  // Scan codes come from the current keyboard layout, so the test does not depend on one layout.
  const DWORD ctrl = MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC);
  const DWORD c = MapVirtualKeyW('C', MAPVK_VK_TO_VSC);
  const std::vector<KeyEvent> expected = {
      {VK_CONTROL, ctrl, false, false}, {'C', c, false, false}, {'C', c, true, false}, {VK_CONTROL, ctrl, true, false}};
  // The wait ends at four or more; this catches a fifth event.
  ASSERT_EQ(g_keys.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // The hook may name the left Ctrl key where the general one was sent, so both count as
    // VK_CONTROL.
    EXPECT_EQ(g_keys[i].vk == VK_LCONTROL ? static_cast<DWORD>(VK_CONTROL) : g_keys[i].vk, expected[i].vk) << i;
    EXPECT_EQ(g_keys[i].scan, expected[i].scan) << i;
    EXPECT_EQ(g_keys[i].up, expected[i].up) << i;
    EXPECT_EQ(g_keys[i].extended, expected[i].extended) << i;
  }
}

class Editor final : public wingui::Window {
 public:
  Editor() {
    Create({.className = L"VistrelCaptureEditor", .title = "Editor", .clientSize96 = {300, 60}});
    // The blanks and the line break around the number show that the search text is trimmed.
    edit.Create(*this, {.name = "E_Text", .text = "  R-2008-0815\r\n", .rect = {8, 8, 280, 21}});
  }
  wingui::Edit edit;
};

TEST(CaptureWin32Test, TheMarkedTextOfTheWindowInFrontIsCaptured) {
  // Older text, so that a capture which copied nothing would be noticed.
  PutOnClipboard(L"alter Text");
  Editor editor;
  editor.Show();
  app::ForceForegroundWindow(editor.Hwnd());
  editor.edit.Focus();
  SendMessageW(editor.edit.Hwnd(), EM_SETSEL, 0, -1);
  // Ctrl+C goes to whatever window is in front, and the change of foreground may take a moment, so
  // the capture waits for it.
  ASSERT_TRUE(win32test::PumpUntil([&editor] { return GetForegroundWindow() == editor.Hwnd(); }));

  app::Win32MarkedTextSource source;
  platform::SystemClock clock;
  const app::ClipboardRead read = app::CaptureMarkedText(source, clock, app::kPlainCaptureWait);
  EXPECT_EQ(read.state, app::ClipboardState::Text);
  // A single-line edit drops the line break; what the hotkey searches is trimmed in any case.
  EXPECT_EQ(app::SearchTextOf(app::HotkeyId::Plain, read.text, "", 1), "R-2008-0815");
}

// Selects the editor's text, brings it to the front and captures as a hotkey does.
app::ClipboardRead CaptureFromEditor(bool restoreClipboard) {
  Editor editor;
  editor.Show();
  app::ForceForegroundWindow(editor.Hwnd());
  editor.edit.Focus();
  SendMessageW(editor.edit.Hwnd(), EM_SETSEL, 0, -1);
  EXPECT_TRUE(win32test::PumpUntil([&editor] { return GetForegroundWindow() == editor.Hwnd(); }));
  app::Win32MarkedTextSource source;
  platform::SystemClock clock;
  // The editor is destroyed on return, so the callers examine the clipboard after the window that
  // copied is gone.
  return app::CaptureMarkedText(source, clock, app::kPlainCaptureWait, restoreClipboard);
}

// The bytes of one format on the clipboard; nullopt when it is not there.
std::optional<std::string> ClipboardBlock(UINT format) {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::string> block;
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* bytes = GlobalLock(data)) {
      // Copied, because the handle stays the clipboard's. GlobalSize may be larger than the size
      // once asked for, so blocks are compared with blocks read the same way.
      block = std::string(static_cast<const char*>(bytes), GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return block;
}

// Needs the clipboard open and emptied by the caller, and leaves it open so that several formats
// can be put side by side.
void SetBlock(UINT format, const std::string& bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  ASSERT_NE(SetClipboardData(format, memory), nullptr) << format;
}

// A 2 x 2 bitmap of 24 bits per pixel as a DIB: the header, then two rows of 8 bytes (padded to 4).
std::string SmallDib() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = 2;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Two pixels take 6 bytes, padded to 8 per row; two rows make 16.
  header.biSizeImage = 16;
  std::string dib(reinterpret_cast<const char*>(&header), sizeof(header));
  // The length is given because the data contains zero bytes, at which a plain C string would end.
  dib += std::string("\x10\x20\x30\x40\x50\x60\x00\x00\x70\x80\x90\xA0\xB0\xC0\x00\x00", 16);
  return dib;
}

TEST(CaptureWin32Test, TheClipboardComesBackByteForByteAfterACapture) {
  const UINT registered = RegisterClipboardFormatW(L"Vistrel Testformat");
  ASSERT_NE(registered, 0u);
  const std::wstring text = L"Kopiert vorher: Müller € 😀";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetBlock(CF_UNICODETEXT, std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2));
  // Zero bytes and values above 0x7F, so anything that treats the block as text would damage it.
  SetBlock(registered, std::string("\x00\x01bin\xE4r\xFF\x00", 8));
  SetBlock(CF_DIB, SmallDib());
  CloseClipboard();
  const UINT formats[] = {CF_UNICODETEXT, registered, CF_DIB};
  std::vector<std::optional<std::string>> before;
  // Read back from the clipboard instead of using what was written, as the stored blocks may be
  // longer.
  for (const UINT format : formats) before.push_back(ClipboardBlock(format));
  for (const auto& block : before) ASSERT_TRUE(block.has_value());

  const app::ClipboardRead read = CaptureFromEditor(true);
  EXPECT_EQ(read.state, app::ClipboardState::Text);
  EXPECT_EQ(app::SearchTextOf(app::HotkeyId::Plain, read.text, "", 1), "R-2008-0815") << "the search gets the copy";
  for (size_t i = 0; i < std::size(formats); ++i) EXPECT_EQ(ClipboardBlock(formats[i]), before[i]) << formats[i];
  EXPECT_EQ(app::ReadClipboardText(nullptr).text, "Kopiert vorher: Müller € 😀");
}

TEST(CaptureWin32Test, WithoutGivingBackTheClipboardHoldsTheCapturedText) {
  PutOnClipboard(L"Kopiert vorher");
  const app::ClipboardRead read = CaptureFromEditor(false);
  EXPECT_EQ(read.state, app::ClipboardState::Text);
  const app::ClipboardRead now = app::ReadClipboardText(nullptr);
  EXPECT_EQ(now.text, read.text);
  EXPECT_EQ(app::SearchTextOf(app::HotkeyId::Plain, now.text, "", 1), "R-2008-0815");
}

TEST(CaptureWin32Test, ABigFormatIsLeftOutAndTheRestComesBack) {
  const UINT big = RegisterClipboardFormatW(L"Vistrel Groß");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // One byte above the limit, the smallest size that must be left out.
  SetBlock(big, std::string(app::kClipboardSnapshotLimit + 1, 'x'));
  // The letters "ab" and a terminator as UTF-16, low byte first: 6 bytes.
  SetBlock(CF_UNICODETEXT, std::string("a\0b\0\0\0", 6));
  CloseClipboard();
  const std::optional<app::ClipboardSnapshot> snapshot = app::TakeClipboardSnapshot(nullptr);
  ASSERT_TRUE(snapshot.has_value());
  for (const app::ClipboardItem& item : *snapshot) EXPECT_NE(item.format, big);
  ASSERT_TRUE(app::PutClipboardSnapshot(nullptr, *snapshot));
  EXPECT_EQ(app::ReadClipboardText(nullptr).text, "ab");
  // Putting the snapshot back replaces the whole clipboard, so a format that was not in it is
  // gone.
  EXPECT_FALSE(ClipboardBlock(big).has_value());
}

TEST(CaptureWin32Test, TheProgramOfAWindowIsItsProcessImage) {
  Editor editor;
  std::wstring own(32768, L'\0');
  // The call returns the length without the terminator, or 0 on failure, which the next check
  // catches.
  own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(platform::EqualsIgnoreAsciiCase(app::ProgramOfWindow(editor.Hwnd()), platform::WideToUtf8(own)))
      << app::ProgramOfWindow(editor.Hwnd());
  // No window means no program: an empty name, not an error.
  EXPECT_EQ(app::ProgramOfWindow(nullptr), "");
}

}  // namespace
