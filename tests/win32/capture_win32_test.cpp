// The capture's Windows side under Wine: the clipboard read as Unicode text, a clipboard held open by
// another thread, the four synthesised key events of Ctrl+C, and a whole capture from a window of this
// process that has the marked text.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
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
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* target = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, target);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

TEST(CaptureWin32Test, TheClipboardIsReadAsUnicodeText) {
  // Umlauts, the euro sign and a character outside the basic plane (a surrogate pair) survive.
  PutOnClipboard(L"Müller € 😀\r\n");
  const app::ClipboardRead read = app::ReadClipboardText(nullptr);
  EXPECT_EQ(read.state, app::ClipboardState::Text);
  EXPECT_EQ(read.text, "Müller € 😀\r\n");

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(app::ReadClipboardText(nullptr).state, app::ClipboardState::NoText);
}

TEST(CaptureWin32Test, AClipboardHeldOpenElsewhereIsBusy) {
  PutOnClipboard(L"x");
  std::atomic<bool> tried{false}, opened{false}, release{false};
  std::thread holder([&] {
    wingui::Window w;
    w.Create({.className = L"VistrelClipboardHolder", .title = "holder"});
    opened = OpenClipboard(w.Hwnd()) != FALSE;
    tried = true;
    while (!release) Sleep(5);
    if (opened) CloseClipboard();
  });
  while (!tried) Sleep(5);
  EXPECT_TRUE(opened);
  EXPECT_EQ(app::ReadClipboardText(nullptr).state, app::ClipboardState::Busy);
  release = true;
  holder.join();
  EXPECT_EQ(app::ReadClipboardText(nullptr).state, app::ClipboardState::Text);
}

struct KeyEvent {
  DWORD vk, scan;
  bool up, extended;
  bool operator==(const KeyEvent&) const = default;
};
std::vector<KeyEvent> g_keys;

LRESULT CALLBACK RecordKey(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_keys.push_back(
        {k->vkCode, k->scanCode, wParam == WM_KEYUP || wParam == WM_SYSKEYUP, (k->flags & LLKHF_EXTENDED) != 0});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(CaptureWin32Test, CtrlCIsFourKeyEventsInOrder) {
  g_keys.clear();
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, RecordKey, GetModuleHandleW(nullptr), 0);
  ASSERT_NE(hook, nullptr);
  app::SendCtrlC();
  EXPECT_TRUE(win32test::PumpUntil([] { return g_keys.size() >= 4; }));
  UnhookWindowsHookEx(hook);
  const DWORD ctrl = MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC);
  const DWORD c = MapVirtualKeyW('C', MAPVK_VK_TO_VSC);
  const std::vector<KeyEvent> expected = {
      {VK_CONTROL, ctrl, false, false}, {'C', c, false, false}, {'C', c, true, false}, {VK_CONTROL, ctrl, true, false}};
  ASSERT_EQ(g_keys.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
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
    edit.Create(*this, {.name = "E_Text", .text = "  R-2008-0815\r\n", .rect = {8, 8, 280, 21}});
  }
  wingui::Edit edit;
};

TEST(CaptureWin32Test, TheMarkedTextOfTheWindowInFrontIsCaptured) {
  PutOnClipboard(L"alter Text");
  Editor editor;
  editor.Show();
  app::ForceForegroundWindow(editor.Hwnd());
  editor.edit.Focus();
  SendMessageW(editor.edit.Hwnd(), EM_SETSEL, 0, -1);
  ASSERT_TRUE(win32test::PumpUntil([&editor] { return GetForegroundWindow() == editor.Hwnd(); }));

  app::Win32MarkedTextSource source;
  platform::SystemClock clock;
  const app::ClipboardRead read = app::CaptureMarkedText(source, clock, app::kPlainCaptureWait);
  EXPECT_EQ(read.state, app::ClipboardState::Text);
  // A single-line edit drops the line break; what the hotkey searches is trimmed in any case.
  EXPECT_EQ(app::SearchTextOf(app::HotkeyId::Plain, read.text, "", 1), "R-2008-0815");
}

}  // namespace
