#include "screens/win32/password_prompt_window.h"

#include <gtest/gtest.h>

#include "win32_test_support.h"

namespace {

using screens::win32::Tfrm_Password;

void PostKey(HWND to, WPARAM key) { PostMessageW(to, WM_KEYDOWN, key, 0); }

void PostText(HWND to, const std::wstring& text) {
  for (wchar_t c : text) PostMessageW(to, WM_CHAR, c, 0);
}

TEST(PasswordPromptWindowTest, LayoutAtNinetySixAndOneHundredFortyFourDpi) {
  const struct {
    int dpi;
    RECT edit, ok, cancel;
    int width, height;
  } cases[] = {
      {96, {16, 32, 217, 53}, {120, 64, 210, 89}, {16, 64, 106, 89}, 228, 101},
      {144, {24, 48, 326, 80}, {180, 96, 315, 134}, {24, 96, 159, 134}, 342, 152},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    Tfrm_Password prompt(nullptr, c.dpi);
    EXPECT_EQ(wintest::TextOf(prompt.Handle()), "Geschützter Bereich");
    EXPECT_EQ(wintest::TextOf(prompt.Label()), "Bitte Passwort eingeben");
    EXPECT_EQ(wintest::TextOf(prompt.OkButton()), "OK");
    EXPECT_EQ(wintest::TextOf(prompt.CancelButton()), "Abbrechen");
    for (const auto& [control, expected] : {std::pair{prompt.Edit(), c.edit}, std::pair{prompt.OkButton(), c.ok},
                                            std::pair{prompt.CancelButton(), c.cancel}}) {
      const RECT r = wintest::RectInParent(control);
      EXPECT_TRUE(EqualRect(&r, &expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    RECT client{};
    GetClientRect(prompt.Handle(), &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
    EXPECT_EQ(SendMessageW(prompt.Edit(), EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_EQ(wintest::TabOrder(prompt.Handle(), prompt.Edit()),
              (std::vector<HWND>{prompt.Edit(), prompt.OkButton(), prompt.CancelButton()}));
    const LONG_PTR style = GetWindowLongPtrW(prompt.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "a fixed dialog with the close box only";
    EXPECT_TRUE(style & WS_SYSMENU);
  }
}

TEST(PasswordPromptWindowTest, IsCentredOnTheScreen) {
  Tfrm_Password prompt(nullptr, 96);
  RECT r{};
  GetWindowRect(prompt.Handle(), &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
}

TEST(PasswordPromptWindowTest, EnterEndsWithOkEscWithCancelAndEveryShowingStartsEmpty) {
  Tfrm_Password prompt(nullptr, 96);
  PostText(prompt.Edit(), L"gehe1m");
  PostKey(prompt.Edit(), VK_RETURN);
  EXPECT_TRUE(prompt.ShowModal());
  EXPECT_EQ(prompt.Text(), "gehe1m");
  EXPECT_FALSE(IsWindowVisible(prompt.Handle()));

  // A second showing after a wrong entry: an empty field with the focus in it.
  int lengthWhenShown = -1;
  HWND focusWhenShown = nullptr;
  wintest::PostAction([&] {
    lengthWhenShown = GetWindowTextLengthW(prompt.Edit());
    focusWhenShown = GetFocus();
  });
  PostText(prompt.Edit(), L"x");
  PostKey(prompt.Edit(), VK_ESCAPE);
  EXPECT_FALSE(prompt.ShowModal());
  EXPECT_EQ(lengthWhenShown, 0);
  EXPECT_EQ(focusWhenShown, prompt.Edit());
}

TEST(PasswordPromptWindowTest, TheButtonsAndTheCloseBoxEndIt) {
  Tfrm_Password prompt(nullptr, 96);
  const struct {
    const char* name;
    std::function<void()> end;
    bool ok;
  } cases[] = {
      {"OK", [&] { PostMessageW(prompt.OkButton(), BM_CLICK, 0, 0); }, true},
      {"Abbrechen", [&] { PostMessageW(prompt.CancelButton(), BM_CLICK, 0, 0); }, false},
      {"close box", [&] { PostMessageW(prompt.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PostText(prompt.Edit(), L"abc");
    c.end();
    EXPECT_EQ(prompt.ShowModal(), c.ok);
    EXPECT_EQ(prompt.Text(), "abc");
  }
}

}  // namespace
