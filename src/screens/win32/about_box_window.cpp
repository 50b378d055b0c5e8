#include "screens/win32/about_box_window.h"

#include <commctrl.h>

#include "platform/text.h"
#include "platform/win32/client_size.h"
#include "screens/about_artwork.h"
#include "screens/about_box.h"
#include "screens/win32/artwork_bitmap.h"
#include "screens/win32/modal_loop.h"
#include "screens/win32/own_file_version.h"

namespace screens::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TF_Info";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

HFONT MakeFont(int height, int weight, const wchar_t* face) {
  return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, face);
}

COLORREF FromRgb(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::wstring TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

}  // namespace

TF_Info::TF_Info(HWND owner, platform::ShellOpener& shell, const platform::Clock& clock, int dpi)
    : shell_(shell), owner_(owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
  hwnd_ = CreateWindowExW(kExStyle, kClassName, platform::Utf8ToWide(kAboutCaption).c_str(),
                          kStyle | WS_CLIPCHILDREN, 0, 0, 0, 0, owner, nullptr, instance, this);
  if (!hwnd_) return;
  dpi_ = dpi > 0 ? dpi : static_cast<int>(GetDpiForWindow(hwnd_));
  FormCreate(clock);
}

TF_Info::~TF_Info() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(windowFont_), static_cast<HGDIOBJ>(labelFont_),
                         static_cast<HGDIOBJ>(boldFont_), static_cast<HGDIOBJ>(brandFont_),
                         static_cast<HGDIOBJ>(wordmarkFont_), static_cast<HGDIOBJ>(artwork_)})
    if (object) DeleteObject(object);
}

void TF_Info::FormCreate(const platform::Clock& clock) {
  const AboutBoxLayout layout = LayoutAboutBox(dpi_);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  windowFont_ = MakeFont(layout.windowFontHeight, FW_NORMAL, L"MS Sans Serif");
  labelFont_ = MakeFont(layout.labelFontHeight, FW_NORMAL, L"Verdana");
  boldFont_ = MakeFont(layout.labelFontHeight, FW_BOLD, L"Verdana");
  brandFont_ = MakeFont(-platform::ScaleForDpi(15, dpi_), FW_NORMAL, L"Verdana");
  wordmarkFont_ = MakeFont(-platform::ScaleForDpi(44, dpi_), FW_BOLD, L"Verdana");
  image_ = RECT{layout.image.left, layout.image.top, layout.image.right, layout.image.bottom};

  const auto label = [&](int id, const std::string& text, bool bold, DWORD extra) {
    HWND control = CreateWindowExW(0, L"STATIC", platform::Utf8ToWide(text).c_str(),
                                   WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX | extra, 0, 0, 0, 0, hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(bold ? boldFont_ : labelFont_), FALSE);
    return control;
  };
  // lookupVersion, then setCopyright.
  const auto version = OwnFileVersion();
  label(kVersionId, version ? VersionText(version->first, version->second) : kVersionDesignText, true, 0);
  label(kMakerNameId, kMakerName, true, 0);
  label(kMakerPlaceId, kMakerPlace, true, 0);
  HWND link = label(kLinkId, kLinkText, true, SS_NOTIFY);
  SetWindowSubclass(link, LinkProc, 1, reinterpret_cast<DWORD_PTR>(this));
  label(kCopyrightId, CopyrightLine(clock), false, 0);
  PlaceLabels();

  HWND ok = CreateWindowExW(0, L"BUTTON", platform::Utf8ToWide(kOkCaption).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, layout.okButton.left,
                            layout.okButton.top, layout.okButton.Width(), layout.okButton.Height(), hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkId)), instance, nullptr);
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_), FALSE);

  // The size the box keeps: the one whose client area is the designed one.
  fixedSize_ = SIZE{0, 0};
  fixedSize_ = platform::win32::SetClientSize(hwnd_, layout.clientWidth, layout.clientHeight, static_cast<UINT>(dpi_));
  SetWindowPos(hwnd_, nullptr, layout.left, layout.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TF_Info::PlaceLabels() {
  const AboutBoxLayout layout = LayoutAboutBox(dpi_);
  const std::pair<int, LabelAnchor> anchors[] = {{kVersionId, layout.version},
                                                 {kMakerNameId, layout.makerName},
                                                 {kMakerPlaceId, layout.makerPlace},
                                                 {kLinkId, layout.link},
                                                 {kCopyrightId, layout.copyright}};
  HDC dc = GetDC(hwnd_);
  for (const auto& [id, anchor] : anchors) {
    HWND control = GetDlgItem(hwnd_, id);
    const std::wstring text = TextOf(control);
    HGDIOBJ previous = SelectObject(dc, anchor.bold ? boldFont_ : labelFont_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    const platform::PixelRect r = PlaceLabel(anchor, size.cx, size.cy);
    MoveWindow(control, r.left, r.top, r.Width(), r.Height(), FALSE);
  }
  ReleaseDC(hwnd_, dc);
}

void TF_Info::ShowModal() {
  if (!hwnd_ || !done_) return;
  done_ = false;
  SetLinkHover(false);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(GetDlgItem(hwnd_, kOkId));
  RunModal(hwnd_, owner_, done_);
  done_ = true;
}

void TF_Info::End() {
  done_ = true;
  ShowWindow(hwnd_, SW_HIDE);
}

void TF_Info::L_LinkClick() {
  // A browser that does not start is not reported.
  try {
    shell_.Open(LinkAddress(), std::string(), hwnd_);
  } catch (...) {
  }
}

void TF_Info::SetLinkHover(bool hover) {
  if (hover == linkHover_) return;
  linkHover_ = hover;
  InvalidateRect(GetDlgItem(hwnd_, kLinkId), nullptr, TRUE);
}

void TF_Info::PaintArtwork(HDC dc) {
  const int width = image_.right - image_.left, height = image_.bottom - image_.top;
  // Drawn the first time it is needed, so that start-up does not wait for it.
  if (!artwork_) artwork_ = CreateArtworkBitmap(width, height);
  if (artwork_) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, artwork_);
    BitBlt(dc, image_.left, image_.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  // The wordmark on the artwork's white part, right-aligned with the labels.
  const auto at = [this](int design) { return platform::ScaleForDpi(design, dpi_); };
  SetBkMode(dc, TRANSPARENT);
  RECT brand{image_.left + at(kArtworkTextAreaLeft), image_.top + at(18), image_.left + at(586), image_.top + at(40)};
  HGDIOBJ previous = SelectObject(dc, brandFont_);
  SetTextColor(dc, RGB(0x6B, 0x7B, 0x8C));
  DrawTextW(dc, L"lumivo", -1, &brand, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  RECT word{image_.left + at(kArtworkTextAreaLeft), image_.top + at(36), image_.left + at(586), image_.top + at(96)};
  SelectObject(dc, wordmarkFont_);
  SetTextColor(dc, FromRgb(kArtworkInk));
  DrawTextW(dc, L"Vistrel", -1, &word, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
}

LRESULT CALLBACK TF_Info::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<TF_Info*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<TF_Info*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    return self->OnMessage(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK TF_Info::LinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<TF_Info*>(data);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!self->linkHover_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        self->SetLinkHover(true);
      }
      break;
    case WM_MOUSELEAVE:
      self->SetLinkHover(false);
      break;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, LinkProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT TF_Info::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kOkId || LOWORD(wParam) == IDCANCEL) {
        End();
        return 0;
      }
      if (LOWORD(wParam) == kLinkId && HIWORD(wParam) == STN_CLICKED) {
        L_LinkClick();
        return 0;
      }
      break;
    case WM_CLOSE:
      End();
      return 0;
    case WM_SIZE:
      // FormResize: whatever the border was dragged to, the box keeps its size.
      if (wParam != SIZE_MINIMIZED && fixedSize_.cx > 0) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        if (r.right - r.left != fixedSize_.cx || r.bottom - r.top != fixedSize_.cy)
          SetWindowPos(hwnd_, nullptr, 0, 0, fixedSize_.cx, fixedSize_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd_, &paint);
      PaintArtwork(dc);
      EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, RGB(255, 255, 255));
      const bool isLink = reinterpret_cast<HWND>(lParam) == GetDlgItem(hwnd_, kLinkId);
      SetTextColor(dc, isLink ? static_cast<COLORREF>(LinkColor()) : GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace screens::win32
