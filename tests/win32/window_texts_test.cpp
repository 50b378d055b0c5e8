// No text of any window is cut: every label, button, check box, radio button and group box of the
// program's windows shows its whole text, measured with the control's own font, at the DPI the
// test program runs at (96, 120, 144 and 192).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/win32/program.h"
#include "fake_index_server.h"
#include "platform/text.h"
#include "recording_dialogs.h"
#include "search_template.h"
#include "temp_folder.h"
#include "win32_test_support.h"
#include "wingui/geometry.h"
#include "wingui/window.h"

namespace {

using win32test::ClassOf;
using win32test::WindowText;

struct Measured {
  SIZE text{};
  int halfDigit = 0;  // half the width of a "0": the gap a check box leaves before its text
};

// How far the text's ink reaches when drawn at 0, 0 in `font`: Wine draws some sizes a little wider than
// it measures them (Tahoma at 120 DPI).
int InkWidth(HDC screen, HFONT font, const std::wstring& text, int measured) {
  const int width = measured * 2 + 64, height = 64;
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  const auto* pixel = static_cast<const DWORD*>(bits);
  int right = 0;
  for (int y = 0; y < height; ++y)
    for (int x = right; x < width; ++x)
      if ((pixel[y * width + x] & 0xFFFFFF) != 0xFFFFFF) right = x + 1;
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return right;
}

// The extent of a text that wraps at word breaks within `width`, as a multi-line button draws it.
SIZE MeasureWrapped(HWND control, const std::wstring& text, int width) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  RECT box{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {box.right - box.left, box.bottom - box.top};
}

// The text's measured extent, widened to where its ink reaches.
Measured Measure(HWND control, const std::wstring& text) {
  Measured m;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &m.text);
  SIZE digit{};
  GetTextExtentPoint32W(dc, L"0", 1, &digit);
  m.halfDigit = digit.cx / 2;
  SelectObject(dc, old);
  m.text.cx = std::max<LONG>(m.text.cx, InkWidth(dc, font, text, m.text.cx));
  ReleaseDC(control, dc);
  return m;
}

// Why a control's text does not fit its client box, or "" when it does. What the control draws beside
// its text: a check box or radio button its box (13 pixels at 96 DPI) and a gap, a group box its
// frame's corners, a push button its edges and picture. A multi-line check box's wrapped text counts.
std::string Cut(HWND control, unsigned dpi) {
  const std::string window = ClassOf(control);
  const LONG style = static_cast<LONG>(GetWindowLongPtrW(control, GWL_STYLE));
  const bool isStatic = window == "Static";
  if (!isStatic && window != "Button") return "";
  const std::wstring raw = platform::Utf8ToWide(WindowText(control));
  if (raw.empty()) return "";
  const bool prefixes = !isStatic || !(style & SS_NOPREFIX);
  const std::wstring text = prefixes ? wingui::WithoutPrefixes(raw) : raw;
  const Measured measured = Measure(control, text);
  RECT client{};
  GetClientRect(control, &client);
  int beside = 0;
  if (!isStatic) {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        beside = wingui::ScaleForDpi(13, dpi) + std::max(measured.halfDigit, wingui::ScaleForDpi(3, dpi));
        break;
      case BS_GROUPBOX:
        beside = 2 * wingui::ScaleForDpi(8, dpi);
        break;
      default: {
        beside = 2 * wingui::ScaleForDpi(4, dpi);
        BUTTON_IMAGELIST images{};
        int cx = 0, cy = 0;
        if (SendMessageW(control, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)) && images.himl &&
            ImageList_GetIconSize(images.himl, &cx, &cy))
          beside += cx + images.margin.left + images.margin.right;
        break;
      }
    }
  }
  // A multi-line check box wraps its text within the room beside its box.
  Measured m = measured;
  if (!isStatic && (style & BS_MULTILINE)) m.text = MeasureWrapped(control, text, client.right - beside);
  if (m.text.cx + beside <= client.right && m.text.cy <= client.bottom) return "";
  std::ostringstream why;
  why << "\"" << platform::WideToUtf8(raw) << "\" needs " << m.text.cx << "+" << beside << " x " << m.text.cy
      << ", its box is " << client.right << " x " << client.bottom;
  return why.str();
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

bool IsGroupBox(HWND hwnd) {
  return ClassOf(hwnd) == "Button" && (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsText(HWND hwnd) {
  const std::string name = ClassOf(hwnd);
  return (name == "Static" || name == "Button") && !WindowText(hwnd).empty();
}

RECT InParent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Describe(HWND hwnd) {
  const RECT r = InParent(hwnd);
  std::ostringstream text;
  text << ClassOf(hwnd) << " \"" << WindowText(hwnd) << "\" (" << r.left << "," << r.top << "-" << r.right << ","
       << r.bottom << ")";
  return text.str();
}

// Why a text control that is showing is hidden in part by another one, or "" when it is not: it may
// overlap no sibling but the group box around it and the tab control under the pages, and it stays
// within the frame of the group box its top-left corner lies in and within its window.
std::string Covered(HWND control, const std::vector<HWND>& siblings, unsigned dpi) {
  const RECT r = InParent(control);
  // The window's client area as designed: a display smaller than the window at this DPI cuts it.
  RECT window{};
  GetClientRect(GetParent(control), &window);
  if (ClassOf(GetParent(control)) == "TF_Main") {
    window.right = wingui::ScaleForDpi(app::MainWindow::kClientSize.w, dpi);
    window.bottom = wingui::ScaleForDpi(app::MainWindow::kClientSize.h, dpi);
  }
  if (r.right > window.right || r.bottom > window.bottom) return Describe(control) + " runs out of its window";
  for (HWND other : siblings) {
    if (other == control || !(GetWindowLongPtrW(other, GWL_STYLE) & WS_VISIBLE)) continue;
    if (ClassOf(other) == "SysTabControl32") continue;
    const RECT o = InParent(other);
    if (IsGroupBox(other) && PtInRect(&o, POINT{r.left, r.top})) {
      if (r.right > o.right - wingui::ScaleForDpi(2, dpi))
        return Describe(control) + " sticks out of " + Describe(other);
      continue;
    }
    if (IsGroupBox(control) && PtInRect(&r, POINT{o.left, o.top})) continue;  // its content
    // Designed places may share an edge pixel (the "..." button and its edit), scaling may add one.
    RECT both{};
    const int edge = wingui::ScaleForDpi(1, dpi) + 1;
    if (IntersectRect(&both, &r, &o) && both.right - both.left > edge && both.bottom - both.top > edge)
      return Describe(control) + " overlaps " + Describe(other);
  }
  return "";
}

// Checks the showing controls of a window; returns how many text controls it looked at.
int CheckWindow(HWND window, unsigned dpi) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&children));
  int checked = 0;
  for (HWND child : children) {
    if (!IsText(child) || !(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    EXPECT_EQ(Cut(child, dpi), "");
    EXPECT_EQ(Covered(child, children, dpi), "");
    ++checked;
  }
  return checked;
}

class WindowTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(win32test::WriteConfiguration(program_.Dir(), conf_.Dir()), "");
    auto t = searchtest::MakeTemplate(conf_.Dir(), "Lieferscheine", 4, {{0, true}, {2, true}, {4, true}});
    t->SetDefault(true);
    std::string error;
    ASSERT_TRUE(t->Save(error)) << error;
    port_.maskNames = {{4, "Lieferschein"}};
    port_.masks["Lieferschein"] = {
        {"Kunde", "KD"}, {"Betrag", "BT"}, {"Lieferscheinnummer", "LN"}, {"Datum", "DT"}, {"Lieferdatum", "LD"}};
  }

  testing_support::TempFolder program_;
  testing_support::TempFolder conf_;
  testing_support::RecordingDialogs dialogs_;
  searchtest::FakePort port_;
};

TEST_F(WindowTextsTest, EveryTextFitsItsBox) {
  app::ProgramSetup setup;
  setup.dialogs = &dialogs_;
  setup.makePortClient = [this] { return std::make_unique<searchtest::FakePortClient>(port_); };
  setup.programDir = program_.Dir();
  app::TrayProgram program(setup);
  program.Main().endsMessageLoop = false;
  ASSERT_TRUE(program.Start());
  ASSERT_EQ(program.Main().Dpi(), win32test::WantedDpi()) << "the display is set to the DPI the run is for";
  // The search dialog with its fields.
  program.ShowSearchDialog(std::make_shared<config::TClassification>(conf_.Path("Lieferscheine.xml")));
  // The progress window with the longest count it shows (the most hits a search takes).
  program.Progress()->ShowProgress({10000, 10000});
  wingui::PumpPendingMessages();

  const unsigned dpi = program.Main().Dpi();
  int checked = 0;
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE("configuration window, tab " + std::to_string(page));
    program.Pages().ShowPage(page);
    checked += CheckWindow(program.Main().Hwnd(), dpi);
  }
  for (const char* name : {"TF_EingabeSuchen", "Tfrm_Password", "TF_Info", "VistrelProgress"}) {
    SCOPED_TRACE(name);
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    HWND window = nullptr;
    for (HWND w : windows)
      if (ClassOf(w) == name) window = w;
    ASSERT_NE(window, nullptr);
    checked += CheckWindow(window, dpi);
  }
  EXPECT_GT(checked, 40);
}

}  // namespace
