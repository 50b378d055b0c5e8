#include "screens/win32/about_box_window.h"

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "win32_test_support.h"

namespace {

using screens::win32::TF_Info;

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
    midsummer.tm_year = 2031 - 1900;
    midsummer.tm_mon = 6;
    midsummer.tm_mday = 1;
    midsummer.tm_hour = 12;
    clock_.now = std::chrono::system_clock::from_time_t(std::mktime(&midsummer));
  }
  RecordingShell shell_;
  testing_support::ManualClock clock_;
};

TEST_F(AboutBoxWindowTest, TextsAndPlacesAtNinetySixAndOneHundredFortyFourDpi) {
  const struct {
    int dpi;
    int right, copyrightRight;
    int tops[5];
    RECT image, ok;
    int width, height;
  } cases[] = {
      {96, 594, 610, {120, 144, 161, 184, 274}, {8, 8, 608, 258}, {8, 266, 83, 291}, 618, 292},
      {144, 891, 915, {180, 216, 242, 276, 411}, {12, 12, 912, 387}, {12, 399, 125, 437}, 927, 438},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    TF_Info about(nullptr, shell_, clock_, c.dpi);
    EXPECT_EQ(wintest::TextOf(about.Handle()), "Über >lumivo< Vistrel ");
    const struct {
      int id;
      const char* text;
    } labels[] = {{TF_Info::kVersionId, "Version: 1.0.0.11"},
                  {TF_Info::kMakerNameId, "Orvane GmbH"},
                  {TF_Info::kMakerPlaceId, "Tannwiesen"},
                  {TF_Info::kLinkId, "www.lumivo.de"},
                  {TF_Info::kCopyrightId, "Copyright © 2031 Orvane GmbH"}};
    for (int i = 0; i < 5; ++i) {
      HWND label = about.Control(labels[i].id);
      EXPECT_EQ(wintest::TextOf(label), labels[i].text);
      const RECT r = wintest::RectInParent(label);
      EXPECT_EQ(r.right, i == 4 ? c.copyrightRight : c.right) << labels[i].text;
      EXPECT_EQ(r.top, c.tops[i]) << labels[i].text;
      EXPECT_GT(r.right - r.left, 10) << "sized to its text";
    }
    const RECT image = about.InfoImageRect();
    EXPECT_TRUE(EqualRect(&image, &c.image));
    const RECT ok = wintest::RectInParent(about.Control(TF_Info::kOkId));
    EXPECT_TRUE(EqualRect(&ok, &c.ok)) << ok.left << "," << ok.top << "," << ok.right << "," << ok.bottom;
    EXPECT_EQ(wintest::TextOf(about.Control(TF_Info::kOkId)), "&OK");
    RECT client{};
    GetClientRect(about.Handle(), &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
  }
}

TEST_F(AboutBoxWindowTest, DraggingTheBorderSnapsTheSizeBack) {
  TF_Info about(nullptr, shell_, clock_, 96);
  const SIZE fixed = about.FixedSize();
  for (const SIZE wanted : {SIZE{900, 500}, SIZE{200, 100}}) {
    SetWindowPos(about.Handle(), nullptr, 0, 0, wanted.cx, wanted.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT r{};
    GetWindowRect(about.Handle(), &r);
    EXPECT_EQ(r.right - r.left, fixed.cx);
    EXPECT_EQ(r.bottom - r.top, fixed.cy);
  }
  RECT client{};
  GetClientRect(about.Handle(), &client);
  EXPECT_EQ(client.right, 618);
  EXPECT_EQ(client.bottom, 292);
}

TEST_F(AboutBoxWindowTest, TheLinkTurnsOrangeRedUnderTheMouseAndOpensTheBrandsAddress) {
  TF_Info about(nullptr, shell_, clock_, 96);
  HWND link = about.Control(TF_Info::kLinkId);
  EXPECT_EQ(about.LinkColor(), 0x000000u);
  SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(about.LinkColor(), 0x3366FFu);
  SendMessageW(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(about.LinkColor(), 0x000000u);

  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  wintest::Pump();
  ASSERT_EQ(shell_.opened.size(), 1u);
  EXPECT_EQ(shell_.opened[0].target, "https://www.lumivo.de/");
  EXPECT_EQ(shell_.opened[0].parameters, "");
  EXPECT_EQ(shell_.opened[0].owner, about.Handle());
}

TEST_F(AboutBoxWindowTest, OkEnterAndTheCloseBoxEndTheModalShowing) {
  TF_Info about(nullptr, shell_, clock_, 96);
  const std::function<void()> ends[] = {
      [&] { PostMessageW(about.Control(TF_Info::kOkId), BM_CLICK, 0, 0); },
      [&] { PostMessageW(about.Control(TF_Info::kOkId), WM_KEYDOWN, VK_RETURN, 0); },
      [&] { PostMessageW(about.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
  };
  for (const auto& end : ends) {
    bool shown = false;
    wintest::PostAction([&] { shown = IsWindowVisible(about.Handle()) != FALSE; });
    end();
    about.ShowModal();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsWindowVisible(about.Handle()));
  }
}

}  // namespace
