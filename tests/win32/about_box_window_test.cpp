#include "screens/win32/about_box_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "manual_clock.h"
#include "win32_test_support.h"

namespace {

using screens::win32::TF_Info;

// Turns position and size into edges: x 8 with width 75 gives the right edge 83.
RECT ToRect(const wingui::Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

// Keeps each request with its owner window, so a test can check the address and the window it came
// from without starting a browser.
struct RecordingShell : platform::ShellOpener {
  bool Open(const std::string& target, const std::string& parameters, platform::WindowHandle owner) override {
    opened.push_back({target, parameters, owner});
    return false;  // a failure to open is ignored
  }
  struct Call {
    std::string target, parameters;
    platform::WindowHandle owner;
  };
  std::vector<Call> opened;
};

class AboutBoxWindowTest : public ::testing::Test {
 protected:
  AboutBoxWindowTest() {
    std::tm midsummer{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 1 July 2031. Noon in the middle of
    // the year keeps the year the same in any time zone.
    midsummer.tm_year = 2031 - 1900;
    midsummer.tm_mon = 6;
    midsummer.tm_mday = 1;
    midsummer.tm_hour = 12;
    clock_.now = std::chrono::system_clock::from_time_t(std::mktime(&midsummer));
  }
  RecordingShell shell_;
  testing_support::ManualClock clock_;
};

// The test program runs once at 96 DPI and once on a display set to 144 DPI.
TEST_F(AboutBoxWindowTest, TextsAndPlaces) {
  // The 144 DPI row is the design times 1.5 with halves rounded up: the OK button's right edge 83
  // becomes 124.5 and so 125, its bottom 291 becomes 436.5 and so 437.
  const struct {
    unsigned dpi;
    int right, copyrightRight;
    int tops[5];
    RECT image, ok;
    int width, height;
  } rows[] = {
      {96, 594, 610, {120, 144, 161, 184, 274}, {8, 8, 608, 258}, {8, 266, 83, 291}, 618, 292},
      {144, 891, 915, {180, 216, 242, 276, 411}, {12, 12, 912, 387}, {12, 399, 125, 437}, 927, 438},
  };
  TF_Info about(nullptr, shell_, clock_);
  const auto* row = std::find_if(std::begin(rows), std::end(rows), [&](const auto& r) { return r.dpi == about.Dpi(); });
  // Checked before the row is used, so a display at the wrong DPI is reported as such and not as a
  // list of misplaced controls.
  ASSERT_EQ(about.Dpi(), win32test::WantedDpi()) << "the display is set to the DPI the run is for";
  ASSERT_NE(row, std::end(rows)) << about.Dpi();
  EXPECT_EQ(win32test::WindowText(about.Hwnd()), "Über >lumivo< Vistrel ");
  const struct {
    wingui::Label& label;
    const char* text;
  } labels[] = {{about.L_Version, "Version: 1.0.0.11"},
                {about.L_Maker, "Orvane GmbH"},
                {about.L_Place, "Tannwiesen"},
                {about.L_Link, "www.lumivo.de"},
                {about.L_copyright, "Copyright © 2031 Orvane GmbH"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(labels[i].label.Text(), labels[i].text);
    const RECT r = ToRect(labels[i].label.RectPx());
    // Each edge is scaled on its own: the right edge may be a pixel off the scaled design value.
    EXPECT_LE(std::abs(r.right - (i == 4 ? row->copyrightRight : row->right)), 1) << labels[i].text;
    EXPECT_EQ(r.top, row->tops[i]) << labels[i].text;
    EXPECT_GT(r.right - r.left, 10) << "sized to its text";
  }
  const RECT image = about.InfoImageRect();
  EXPECT_TRUE(EqualRect(&image, &row->image));
  const RECT ok = ToRect(about.B_OK.RectPx());
  EXPECT_TRUE(EqualRect(&ok, &row->ok)) << ok.left << "," << ok.top << "," << ok.right << "," << ok.bottom;
  EXPECT_EQ(about.B_OK.Text(), "&OK");
  EXPECT_EQ(about.ClientSizePx(), (wingui::Size{row->width, row->height}));
}

TEST_F(AboutBoxWindowTest, DraggingTheBorderSnapsTheSizeBack) {
  TF_Info about(nullptr, shell_, clock_);
  const SIZE fixed = about.FixedSize();
  // One size above and one below the fixed one, so both growing and shrinking are refused.
  for (const SIZE wanted : {SIZE{1000, 600}, SIZE{200, 100}}) {
    SetWindowPos(about.Hwnd(), nullptr, 0, 0, wanted.cx, wanted.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT r{};
    GetWindowRect(about.Hwnd(), &r);
    // The outer size is compared here, frame included; the client size is checked after the loop.
    EXPECT_EQ(r.right - r.left, fixed.cx);
    EXPECT_EQ(r.bottom - r.top, fixed.cy);
  }
  EXPECT_EQ(about.ClientSizePx(), (wingui::Size{about.Scale(618), about.Scale(292)}));
}

TEST_F(AboutBoxWindowTest, TheLinkTurnsOrangeRedUnderTheMouseAndOpensTheBrandsAddress) {
  TF_Info about(nullptr, shell_, clock_);
  HWND link = about.L_Link.Hwnd();
  EXPECT_EQ(about.L_Link.TextColor(), RGB(0, 0, 0));
  SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  // A COLORREF stores blue in the high byte and red in the low one, so 0x3366FF is red FF, green
  // 66, blue 33, the same as the RGB value below.
  EXPECT_EQ(about.L_Link.TextColor(), static_cast<COLORREF>(0x3366FF));
  EXPECT_EQ(about.L_Link.TextColor(), RGB(0xFF, 0x66, 0x33));
  // Sent by hand, because no real pointer ever was over the label.
  SendMessageW(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(about.L_Link.TextColor(), RGB(0, 0, 0));

  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // Lets anything the click has posted run before the record is read.
  wingui::PumpPendingMessages();
  ASSERT_EQ(shell_.opened.size(), 1u);
  EXPECT_EQ(shell_.opened[0].target, "https://www.lumivo.de/");
  EXPECT_EQ(shell_.opened[0].parameters, "");
  EXPECT_EQ(shell_.opened[0].owner, about.Hwnd());
}

// Until the mouse first comes over it, the link is drawn like the other labels, in the window-text colour
// (here one that is not black, as a user's colour scheme may have it).
TEST_F(AboutBoxWindowTest, TheLinkStartsInTheWindowTextColour) {
  const int element = COLOR_WINDOWTEXT;
  const COLORREF usual = GetSysColor(element);
  const COLORREF scheme = RGB(0x20, 0x30, 0x80);
  // This changes the colour for the whole desktop, so it has to be put back. The checks in between
  // are EXPECTs, which carry on to the restoring call even when they fail.
  ASSERT_TRUE(SetSysColors(1, &element, &scheme));
  {
    TF_Info about(nullptr, shell_, clock_);
    EXPECT_EQ(about.L_Link.TextColor(), scheme);
    EXPECT_EQ(about.L_Version.TextColor(), scheme);
  }
  SetSysColors(1, &element, &usual);
}

TEST_F(AboutBoxWindowTest, OkEnterAndTheCloseBoxEndTheModalShowing) {
  TF_Info about(nullptr, shell_, clock_);
  // Each end is posted, not sent: ShowModalBox blocks until the box is closed, so the message must
  // already wait in the queue.
  const std::function<void()> ends[] = {
      [&] { PostMessageW(about.B_OK.Hwnd(), BM_CLICK, 0, 0); },
      [&] { PostMessageW(about.B_OK.Hwnd(), WM_KEYDOWN, VK_RETURN, 0); },
      [&] { PostMessageW(about.Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); },
  };
  for (const auto& end : ends) {
    bool shown = false;
    // Queued before the ending message, so it runs inside the modal loop while the box is still
    // up.
    win32test::PostAction([&] { shown = about.IsVisible(); });
    end();
    about.ShowModalBox();
    EXPECT_TRUE(shown);
    // The same object is shown again in the next round, so the end of one showing must only hide
    // it.
    EXPECT_FALSE(about.IsVisible());
  }
}

}  // namespace
