#include "screens/win32/password_prompt_window.h"

#include "platform/text.h"
#include "platform/win32/client_size.h"
#include "screens/password_prompt.h"
#include "screens/win32/glyph_image_list.h"
#include "screens/win32/modal_loop.h"

namespace screens::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Tfrm_Password";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

HWND Child(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, DWORD exStyle,
           const platform::PixelRect& r, int id, HFONT font) {
  HWND control = CreateWindowExW(exStyle, cls, platform::Utf8ToWide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                 r.left, r.top, r.Width(), r.Height(), parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

Tfrm_Password::Tfrm_Password(HWND owner, int dpi) : owner_(owner) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  white_ = CreateSolidBrush(RGB(255, 255, 255));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, kClassName, &wc)) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  }
  hwnd_ = CreateWindowExW(kExStyle, kClassName, platform::Utf8ToWide(kPasswordCaption).c_str(), kStyle, 0, 0, 0, 0,
                          owner, nullptr, instance, this);
  if (!hwnd_) return;
  dpi_ = dpi > 0 ? dpi : static_cast<int>(GetDpiForWindow(hwnd_));
  const PasswordPromptLayout layout = LayoutPasswordPrompt(dpi_);
  font_ = CreateFontW(layout.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");

  label_ = Child(hwnd_, L"STATIC", kPasswordLabel, SS_LEFT | SS_NOPREFIX, 0, layout.label, -1, font_);
  edit_ = Child(hwnd_, L"EDIT", "", WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, layout.edit, kEditId,
                font_);
  SendMessageW(edit_, EM_SETPASSWORDCHAR, L'*', 0);
  ok_ = Child(hwnd_, L"BUTTON", kPasswordOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, layout.okButton, kOkId, font_);
  cancel_ = Child(hwnd_, L"BUTTON", kPasswordCancel, WS_TABSTOP | BS_PUSHBUTTON, 0, layout.cancelButton, kCancelId,
                  font_);
  okGlyph_ = CreateGlyphImageList(ButtonGlyph::Ok, layout.glyphSize);
  cancelGlyph_ = CreateGlyphImageList(ButtonGlyph::Cancel, layout.glyphSize);
  SetButtonGlyph(ok_, okGlyph_);
  SetButtonGlyph(cancel_, cancelGlyph_);

  const SIZE outer =
      platform::win32::SetClientSize(hwnd_, layout.clientWidth, layout.clientHeight, static_cast<UINT>(dpi_));
  const ScreenPoint at =
      CenterOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), outer.cx, outer.cy);
  SetWindowPos(hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Tfrm_Password::~Tfrm_Password() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (okGlyph_) ImageList_Destroy(okGlyph_);
  if (cancelGlyph_) ImageList_Destroy(cancelGlyph_);
  if (font_) DeleteObject(font_);
  if (white_) DeleteObject(white_);
}

bool Tfrm_Password::ShowModal() {
  if (!hwnd_ || !done_) return false;
  done_ = false;
  ok_result_ = false;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  FormShow();
  RunModal(hwnd_, owner_, done_);
  done_ = true;
  return ok_result_;
}

void Tfrm_Password::FormShow() {
  // Every showing starts with an empty entry that has the focus.
  SetFocus(edit_);
  SetWindowTextW(edit_, L"");
}

std::string Tfrm_Password::Text() const {
  const int length = GetWindowTextLengthW(edit_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit_, text.data(), length + 1)));
  return platform::WideToUtf8(text);
}

void Tfrm_Password::End(bool ok) {
  ok_result_ = ok;
  done_ = true;
  ShowWindow(hwnd_, SW_HIDE);
}

LRESULT CALLBACK Tfrm_Password::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Tfrm_Password*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<Tfrm_Password*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    return self->OnMessage(message, wParam, lParam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT Tfrm_Password::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kOkId) {
        End(true);
        return 0;
      }
      if (LOWORD(wParam) == kCancelId) {
        End(false);
        return 0;
      }
      break;
    case WM_CLOSE:
      End(false);
      return 0;
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(white_);
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(white_);
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace screens::win32
