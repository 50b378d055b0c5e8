/*
 * Drives the real password prompt through window messages and checks its look, the answers it
 * returns and its behaviour at a new DPI. Ask() blocks in its own message loop until the prompt
 * ends, so keys, clicks and probes are queued beforehand and take effect while it runs. One prompt
 * object serves several showings in a row, which is how leftovers from an earlier entry would come
 * to light.
 */
#include "screens/win32/password_prompt_window.h"

#include <gtest/gtest.h>

#include <functional>

#include "win32_test_support.h"

namespace {

using screens::win32::Tfrm_Password;

// Turns position and size into the edges EqualRect compares: x 16, y 32, w 201, h 21 becomes {16,
// 32, 217, 53}.
RECT ToRect(const wingui::Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

// Posted, not sent: the key waits in the queue until the loop inside Ask() fetches it. A sent key
// would reach the control before the prompt is showing.
void PostKey(HWND to, WPARAM key) { PostMessageW(to, WM_KEYDOWN, key, 0); }

// One WM_CHAR per UTF-16 unit, in order, so a PostKey that follows is handled after the whole
// text.
void PostText(HWND to, const std::wstring& text) {
  for (wchar_t c : text) PostMessageW(to, WM_CHAR, c, 0);
}

// The test program runs once at 96 DPI and once on a display set to 144 DPI.
TEST(PasswordPromptWindowTest, TextsPlacesAndTabOrder) {
  // The 144 rows are the 96 rows times 1.5 with halves rounded up: the height 101 gives 151.5 and
  // so 152.
  const struct {
    unsigned dpi;
    RECT edit, ok, cancel;
    int width, height;
  } rows[] = {
      {96, {16, 32, 217, 53}, {120, 64, 210, 89}, {16, 64, 106, 89}, 228, 101},
      {144, {24, 48, 326, 80}, {180, 96, 315, 134}, {24, 96, 159, 134}, 342, 152},
  };
  Tfrm_Password prompt(nullptr);
  const auto* row =
      std::find_if(std::begin(rows), std::end(rows), [&](const auto& r) { return r.dpi == prompt.Dpi(); });
  // Both checks must stop the test, since row is dereferenced below and points past the table when
  // no entry has this DPI.
  ASSERT_EQ(prompt.Dpi(), win32test::WantedDpi()) << "the display is set to the DPI the run is for";
  ASSERT_NE(row, std::end(rows)) << prompt.Dpi();
  EXPECT_EQ(win32test::WindowText(prompt.Hwnd()), "Geschützter Bereich");
  EXPECT_EQ(prompt.lb_Test.Text(), "Bitte Passwort eingeben");
  EXPECT_EQ(prompt.BitBtn1.Text(), "OK");
  EXPECT_EQ(prompt.BitBtn2.Text(), "Abbrechen");
  for (const auto& [control, expected] : {std::pair<wingui::Control*, RECT>{&prompt.ed_pw, row->edit},
                                          std::pair<wingui::Control*, RECT>{&prompt.BitBtn1, row->ok},
                                          std::pair<wingui::Control*, RECT>{&prompt.BitBtn2, row->cancel}}) {
    const RECT r = ToRect(control->RectPx());
    EXPECT_TRUE(EqualRect(&r, &expected))
        << control->Name() << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  EXPECT_EQ(prompt.ClientSizePx(), (wingui::Size{row->width, row->height}));
  // An edit that shows its text in the clear answers 0 here.
  EXPECT_EQ(SendMessageW(prompt.ed_pw.Hwnd(), EM_GETPASSWORDCHAR, 0, 0), L'*');
  EXPECT_EQ(win32test::TabOrder(prompt.Hwnd(), prompt.ed_pw.Hwnd()),
            (std::vector<HWND>{prompt.ed_pw.Hwnd(), prompt.BitBtn1.Hwnd(), prompt.BitBtn2.Hwnd()}));
  const LONG_PTR style = GetWindowLongPtrW(prompt.Hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "a fixed dialog with the close box only";
  EXPECT_TRUE(style & WS_SYSMENU);

  // The outer rectangle with frame and caption, in screen coordinates; centring by the client size
  // would give another position.
  RECT r{};
  GetWindowRect(prompt.Hwnd(), &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2) << "centred on the screen";
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
}

TEST(PasswordPromptWindowTest, EnterEndsWithOkEscWithCancelAndEveryShowingStartsEmpty) {
  Tfrm_Password prompt(nullptr);
  PostText(prompt.ed_pw.Hwnd(), L"gehe1m");
  PostKey(prompt.ed_pw.Hwnd(), VK_RETURN);
  EXPECT_EQ(prompt.Ask().entered, std::optional<std::string>("gehe1m"));
  EXPECT_FALSE(prompt.IsVisible());

  // A second showing after a wrong entry: an empty field with the focus in it.
  int lengthWhenShown = -1;
  bool focusWhenShown = false;
  // Queued ahead of the "x", so it sees the field as the second showing begins; a leftover
  // "gehe1m" would give length 6.
  win32test::PostAction([&] {
    lengthWhenShown = GetWindowTextLengthW(prompt.ed_pw.Hwnd());
    focusWhenShown = prompt.ed_pw.HasFocus();
  });
  PostText(prompt.ed_pw.Hwnd(), L"x");
  PostKey(prompt.ed_pw.Hwnd(), VK_ESCAPE);
  // Esc gives no entry at all, although "x" had been typed by then.
  EXPECT_EQ(prompt.Ask().entered, std::nullopt);
  EXPECT_EQ(lengthWhenShown, 0);
  EXPECT_TRUE(focusWhenShown);
}

TEST(PasswordPromptWindowTest, TheButtonsAndTheCloseBoxEndIt) {
  Tfrm_Password prompt(nullptr);
  const struct {
    const char* name;
    std::function<void()> end;
    // nullopt stands for a cancelled prompt and is not the same as an empty entry.
    std::optional<std::string> answer;
  } cases[] = {
      {"OK", [&] { PostMessageW(prompt.BitBtn1.Hwnd(), BM_CLICK, 0, 0); }, "abc"},
      {"Abbrechen", [&] { PostMessageW(prompt.BitBtn2.Hwnd(), BM_CLICK, 0, 0); }, std::nullopt},
      {"close box", [&] { PostMessageW(prompt.Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text is typed in the cancelling cases too, so their nullopt shows that it is dropped.
    PostText(prompt.ed_pw.Hwnd(), L"abc");
    c.end();
    EXPECT_EQ(prompt.Ask().entered, c.answer);
  }
}

// The side of a button's picture in pixels; 0 for none.
int GlyphSide(const wingui::Button& button) {
  // Zeroed so that himl stays null, and the result 0, when the button fills in nothing.
  BUTTON_IMAGELIST images{};
  SendMessageW(button.Hwnd(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
  int cx = 0, cy = 0;
  // A picture that is not square also counts as 0, so it cannot pass for the expected side.
  return images.himl && ImageList_GetIconSize(images.himl, &cx, &cy) && cx == cy ? cx : 0;
}

// Moved to a monitor of another DPI, the buttons' pictures are drawn anew at the new size.
TEST(PasswordPromptWindowTest, PicturesAreDrawnAgainForANewDpi) {
  Tfrm_Password prompt(nullptr);
  EXPECT_EQ(GlyphSide(prompt.BitBtn1), prompt.Scale(16));
  EXPECT_EQ(GlyphSide(prompt.BitBtn2), prompt.Scale(16));
  // The expected sides are 24, 32 and 16; the last step checks that the pictures shrink as well.
  for (const unsigned dpi : {144u, 192u, 96u}) {
    SCOPED_TRACE(dpi);
    RECT suggested{};
    GetWindowRect(prompt.Hwnd(), &suggested);
    // Sent, so the new pictures can be read right after it and the pointer to the local rectangle
    // stays valid during the call. The suggested rectangle is the window's present one.
    SendMessageW(prompt.Hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(GlyphSide(prompt.BitBtn1), wingui::ScaleForDpi(16, dpi));
    EXPECT_EQ(GlyphSide(prompt.BitBtn2), wingui::ScaleForDpi(16, dpi));
  }
}

// Asked again while it waits (its loop handed out "Konfiguration" once more): the open prompt comes to
// the front and the second request asks nothing; the waiting showing ends with its own entry.
TEST(PasswordPromptWindowTest, AskedAgainWhileOpenItOnlyComesToTheFront) {
  Tfrm_Password prompt(nullptr);
  wingui::Window other;
  screens::PasswordAnswer second;
  HWND frontBefore = nullptr, frontAfter = nullptr;
  // Runs inside the loop of the Ask() call below, while the prompt is open.
  win32test::PostAction([&] {
    ASSERT_TRUE(other.Create({.className = L"VistrelOtherWindow", .title = "andere"}));
    other.Show(SW_SHOW);
    // Without another window in front first, finding the prompt in front afterwards would prove
    // nothing.
    SetForegroundWindow(other.Hwnd());
    frontBefore = GetForegroundWindow();
    second = prompt.Ask();
    frontAfter = GetForegroundWindow();
    // Typed after the nested Ask() has returned, so the entry can only belong to the waiting one.
    PostText(prompt.ed_pw.Hwnd(), L"gehe1m");
    PostKey(prompt.ed_pw.Hwnd(), VK_RETURN);
  });
  const screens::PasswordAnswer first = prompt.Ask();
  EXPECT_TRUE(second.alreadyOpen);
  EXPECT_EQ(second.entered, std::nullopt);
  EXPECT_EQ(frontBefore, other.Hwnd()) << "another window was in front";
  EXPECT_EQ(frontAfter, prompt.Hwnd());
  EXPECT_FALSE(first.alreadyOpen);
  EXPECT_EQ(first.entered, std::optional<std::string>("gehe1m"));
}

}  // namespace
