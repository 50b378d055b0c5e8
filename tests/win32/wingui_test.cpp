// The control layer under Wine: creation at the window's DPI, callbacks, the guard, tab order, anchors,
// dialog keys and modal showing.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "win32_test_support.h"
#include "wingui/controls.h"
#include "wingui/guard.h"
#include "wingui/window.h"

namespace {

using wingui::Rect;

// Each handler only raises a counter, so a test can tell exactly how often a callback ran. The
// handlers capture this, and every control is a member, so the window object must stay where it
// was built.
class TestWindow final : public wingui::Window {
 public:
  TestWindow() {
    Create({.className = L"VistrelTestWindow", .title = "Test", .clientSize96 = {300, 200}});
    // Anchored left and right, the edit keeps both margins and changes its width with the window.
    // The OK button below lacks the left anchor and moves instead.
    edit.Create(*this, {.name = "E_Text",
                        .rect = {8, 8, 121, 21},
                        .anchors = wingui::AnchorLeft | wingui::AnchorTop | wingui::AnchorRight,
                        .onTextChanged = [this] { ++changes; }});
    check.Create(*this,
                 {.name = "CB_Check", .text = "Prüfen", .rect = {8, 40, 100, 17}, .onClick = [this] { ++checks; }});
    ok.Create(*this, {.name = "B_OK",
                      .text = "OK",
                      .rect = {131, 10, 75, 25},
                      .anchors = wingui::AnchorTop | wingui::AnchorRight,
                      .isDefault = true,
                      .onClick = [this] { ++clicks; }});
    // Counts before it throws, so a test can tell a handler that ran and threw from one that never
    // ran.
    broken.Create(*this, {.name = "B_Broken", .text = "kaputt", .rect = {131, 40, 75, 25}, .onClick = [this] {
                            ++clicks;
                            throw std::runtime_error("escapes the handler");
                          }});
  }
  wingui::Edit edit;
  wingui::CheckBox check;
  wingui::Button ok;
  wingui::Button broken;
  int changes = 0, checks = 0, clicks = 0;
};

std::vector<std::string> Names(const std::vector<wingui::Control*>& controls) {
  std::vector<std::string> names;
  for (const auto* c : controls) names.push_back(c->Name());
  return names;
}

TEST(WinguiTest, TheProcessRunsAtTheExpectedDpi) {
  TestWindow w;
  // Without the variable the run must be at 96 DPI. A value that is no number becomes 0 through
  // atoi and fails the test.
  const char* expected = std::getenv("VISTREL_EXPECT_DPI");
  EXPECT_EQ(w.Dpi(), expected ? static_cast<unsigned>(std::atoi(expected)) : 96u);
}

TEST(WinguiTest, ControlsArePlacedAtTheWindowsDpi) {
  TestWindow w;
  EXPECT_EQ(w.ClientSizePx(), (wingui::Size{w.Scale(300), w.Scale(200)}));
  EXPECT_EQ(w.ok.RectPx(), wingui::ScaleForDpi(Rect{131, 10, 75, 25}, w.Dpi()));
  EXPECT_EQ(w.edit.RectPx(), wingui::ScaleForDpi(Rect{8, 8, 121, 21}, w.Dpi()));
  EXPECT_EQ(w.check.Text(), "Prüfen");
}

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

// The process's debug output while it lives, as a debugger gets it: OutputDebugString raises an exception
// that carries the text (DBG_PRINTEXCEPTION_WIDE_C from Windows 10 on, DBG_PRINTEXCEPTION_C before it and
// in Wine) and handles it itself; a vectored handler sees it first.
class DebugOutputRecorder {
 public:
  // The 1 puts the handler at the front of the chain, ahead of other vectored handlers. The list
  // is static and outlives a recorder, so it is emptied here.
  DebugOutputRecorder() : handler_(AddVectoredExceptionHandler(1, Record)) { Texts().clear(); }
  ~DebugOutputRecorder() { RemoveVectoredExceptionHandler(handler_); }
  // A copy would remove the same handler a second time.
  DebugOutputRecorder(const DebugOutputRecorder&) = delete;
  DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

  // A vectored handler gets no pointer of the caller's, so the texts are shared by the whole
  // process. Two recorders alive at once would write to the same list.
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static LONG CALLBACK Record(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& r = *info->ExceptionRecord;
    // The first parameter is the text's length, the second its address. The address is read only
    // once the code shows a debug output exception, since other exceptions also pass through here.
    if (r.NumberParameters >= 2 && r.ExceptionInformation[1]) {
      if (r.ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C) {
        Texts().push_back(platform::WideToUtf8(reinterpret_cast<const wchar_t*>(r.ExceptionInformation[1])));
      } else if (r.ExceptionCode == DBG_PRINTEXCEPTION_C) {
        // The narrow text is in the ANSI code page.
        wchar_t wide[1024] = {};
        // The limit of 1023 leaves the last element of the zeroed buffer untouched, so the text is
        // terminated in any case.
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(r.ExceptionInformation[1]), -1, wide, 1023);
        Texts().push_back(platform::WideToUtf8(wide));
      }
    }
    // Recording must not swallow anything: the search goes on to OutputDebugString's own handler,
    // and C++ exceptions reach their catch blocks as usual.
    return EXCEPTION_CONTINUE_SEARCH;
  }
  void* handler_;
};

TEST(WinguiTest, WhatEscapesAHandlerIsToldToTheDebugOutput) {
  DebugOutputRecorder recorder;
  TestWindow w;
  w.broken.Click();
  EXPECT_THAT(DebugOutputRecorder::Texts(), testing::Contains("Vistrel: escapes the handler"));

  EXPECT_FALSE(wingui::Guarded([] { throw std::runtime_error("Größe ungültig"); }));
  EXPECT_THAT(DebugOutputRecorder::Texts(), testing::Contains("Vistrel: Größe ungültig"));
  // An int carries no what(), so a fixed text is reported in its place.
  EXPECT_FALSE(wingui::Guarded([] { throw 42; }));
  EXPECT_THAT(DebugOutputRecorder::Texts(), testing::Contains("Vistrel: unknown exception (no std::exception)"));
}

TEST(WinguiTest, AnchorsFollowTheWindowsSize) {
  TestWindow w;
  w.SetClientSize96({400, 200});
  // At 96 DPI the button moves from 131 to 231; at 120 DPI the 100 added units are 125 pixels.
  EXPECT_EQ(w.ok.RectPx().x, w.Scale(131) + (w.Scale(400) - w.Scale(300)));    // moves with the right edge
  EXPECT_EQ(w.edit.RectPx().w, w.Scale(121) + (w.Scale(400) - w.Scale(300)));  // widens
  EXPECT_EQ(w.broken.RectPx().x, w.Scale(131));                                // anchored left: stays
}

TEST(WinguiTest, CallbacksRunAndWhatEscapesThemIsDiscarded) {
  TestWindow w;
  w.ok.Click();
  EXPECT_EQ(w.clicks, 1);
  w.broken.Click();  // the exception must not reach Wine's dispatcher or end the test
  EXPECT_EQ(w.clicks, 2);
  // A handler that threw must leave the window able to run the next one.
  w.ok.Click();
  EXPECT_EQ(w.clicks, 3);
  w.edit.SetText("abc");
  EXPECT_EQ(w.changes, 1);
  // BM_CLICK takes the way of a user's click: the control changes its own mark and notifies its
  // parent before SendMessage returns, so both can be checked at once.
  SendMessageW(w.check.Hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(w.checks, 1);
  EXPECT_TRUE(w.check.Checked());
  w.check.SetChecked(false);
  EXPECT_EQ(w.checks, 1) << "setting the mark in code runs no handler";
}

TEST(WinguiTest, TabOrderIsCreationOrderUntilSet) {
  TestWindow w;
  EXPECT_EQ(Names(w.ControlsInTabOrder()), (std::vector<std::string>{"E_Text", "CB_Check", "B_OK", "B_Broken"}));
  w.SetTabOrder(w.ok, 0);
  EXPECT_EQ(Names(w.ControlsInTabOrder()), (std::vector<std::string>{"B_OK", "E_Text", "CB_Check", "B_Broken"}));
  // The position counts in the order without the moved control: taking B_OK out leaves E_Text,
  // CB_Check, B_Broken, and place 2 lies before B_Broken.
  w.SetTabOrder(w.ok, 2);
  EXPECT_EQ(Names(w.ControlsInTabOrder()), (std::vector<std::string>{"E_Text", "CB_Check", "B_OK", "B_Broken"}));
  EXPECT_EQ(w.FindControl("B_OK"), &w.ok);
  EXPECT_EQ(w.FindControl(w.edit.Id()), &w.edit);
  EXPECT_EQ(w.FindControl("MyName_3"), nullptr);
}

TEST(WinguiTest, EnterPressesTheDefaultButtonAndTabMovesTheFocus) {
  TestWindow w;
  w.Show();
  w.edit.Focus();
  // The key is addressed to the edit, yet the OK button must count the click, so DispatchOne has
  // to treat it as a dialog key. No message loop runs here.
  MSG enter{w.edit.Hwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  wingui::DispatchOne(enter);
  EXPECT_EQ(w.clicks, 1);
  MSG tab{w.edit.Hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  wingui::DispatchOne(tab);
  EXPECT_TRUE(w.check.HasFocus());
}

TEST(WinguiTest, AModalShowingEndsWithItsResultAndHidesTheWindow) {
  TestWindow w;
  // The step is set up first because ShowModal returns only when the showing ends. Returning false
  // means not ready yet, and the step is tried again.
  win32test::ActWhenReady([&] {
    if (!w.IsVisible()) return false;
    w.EndModal(IDOK);
    return true;
  });
  EXPECT_EQ(w.ShowModal(), IDOK);
  EXPECT_FALSE(w.IsVisible());

  win32test::ActWhenReady([&] {
    if (!w.IsVisible()) return false;
    // Closing the window counts as cancelling. This second showing of the same window also proves
    // that the earlier IDOK does not linger.
    PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
    return true;
  });
  EXPECT_EQ(w.ShowModal(), IDCANCEL);
}

// While a window shows modally the thread's other visible windows are disabled, afterwards enabled again.
TEST(WinguiTest, AModalShowingDisablesTheOtherWindowsMeanwhile) {
  TestWindow other;
  other.Show();
  wingui::Window modal;
  ASSERT_TRUE(modal.Create({.className = L"VistrelModalTestWindow", .title = "Modal"}));
  // Both start as the opposite of what is expected, so a step that never ran cannot pass.
  bool otherEnabled = true, modalEnabled = false;
  win32test::ActWhenReady([&] {
    if (!modal.IsVisible()) return false;
    otherEnabled = IsWindowEnabled(other.Hwnd());
    modalEnabled = IsWindowEnabled(modal.Hwnd());
    modal.EndModal(IDOK);
    return true;
  });
  EXPECT_EQ(modal.ShowModal(), IDOK);
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(modalEnabled);
  EXPECT_TRUE(IsWindowEnabled(other.Hwnd()));
  other.Hide();
}

// A window object takes its window with it; the window's last messages do not reach the object.
TEST(WinguiTest, TheWindowGoesWithItsObject) {
  HWND hwnd = nullptr;
  {
    TestWindow w;
    w.Show();
    hwnd = w.Hwnd();
    ASSERT_TRUE(IsWindow(hwnd));
  }
  EXPECT_FALSE(IsWindow(hwnd));
  // The handle's value outlives the window, and looking it up must give null rather than the
  // destroyed object.
  EXPECT_EQ(wingui::Window::FromHwnd(hwnd), nullptr);
}

// A test whose window never becomes ready fails and goes on: the modal showing ends.
TEST(WinguiTest, AStepThatNeverSucceedsFailsTheTestAndEndsTheModalShowing) {
  TestWindow w;
  // Starts at 0, which differs from IDCANCEL, so the check below proves that ShowModal returned.
  int result = 0;
  // Catches the one failure that giving up reports and passes only if its message contains the
  // given text; without it that failure would count against this test.
  EXPECT_NONFATAL_FAILURE(
      {
        win32test::ActWhenReady([] { return false; }, std::chrono::milliseconds(200));
        result = w.ShowModal();
      },
      "gave up waiting");
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(w.IsVisible());
}

}  // namespace
