#include "screens/win32/password_prompt_window.h"

#include <utility>

#include "screens/password_prompt.h"
#include "screens/win32/glyph_image_list.h"

namespace screens::win32 {

namespace {

// The gap between a button's left edge and its picture, in pixels.
constexpr int kGlyphMargin = 4;

}  // namespace

Tfrm_Password::Tfrm_Password(HWND owner) {
  const PasswordPromptLayout layout = LayoutPasswordPrompt();
  // A fixed dialog frame with only the close box; white; MS Sans Serif 8 point.
  Create(wingui::WindowArgs{.className = kClassName,
                            .title = kPasswordCaption,
                            .clientSize96 = {layout.clientWidth, layout.clientHeight},
                            .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                            .exStyle = WS_EX_DLGMODALFRAME,
                            .owner = owner,
                            .font = {L"MS Sans Serif", layout.fontHeight},
                            .background = RGB(255, 255, 255)});
  lb_Test.Create(*this,
                 wingui::LabelArgs{.name = "lb_Test", .text = kPasswordLabel, .rect = wingui::RectOf(layout.label)});
  ed_pw.Create(*this, wingui::EditArgs{.name = "ed_pw", .rect = wingui::RectOf(layout.edit), .password = true});
  BitBtn1.Create(*this, wingui::ButtonArgs{.name = "BitBtn1",
                                           .text = kPasswordOk,
                                           .rect = wingui::RectOf(layout.okButton),
                                           .id = IDOK,
                                           .isDefault = true,
                                           .onClick = [this] { EndModal(IDOK); }});
  BitBtn2.Create(*this, wingui::ButtonArgs{.name = "BitBtn2",
                                           .text = kPasswordCancel,
                                           .rect = wingui::RectOf(layout.cancelButton),
                                           .id = IDCANCEL,
                                           .onClick = [this] { EndModal(IDCANCEL); }});
  MakeGlyphs(Dpi());

  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  const ScreenPoint at = CenterOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                        outer.right - outer.left, outer.bottom - outer.top);
  MoveTo(at.x, at.y);
}

void Tfrm_Password::MakeGlyphs(unsigned dpi) {
  const int size = wingui::ScaleForDpi(LayoutPasswordPrompt().glyphSize, dpi);
  wingui::OwnedImageList ok = CreateGlyphImageList(ButtonGlyph::Ok, size);
  wingui::OwnedImageList cancel = CreateGlyphImageList(ButtonGlyph::Cancel, size);
  SetButtonGlyph(BitBtn1.Hwnd(), ok.Get(), kGlyphMargin);
  SetButtonGlyph(BitBtn2.Hwnd(), cancel.Get(), kGlyphMargin);
  // The buttons show the new lists now; the old ones can go.
  okGlyph_ = std::move(ok);
  cancelGlyph_ = std::move(cancel);
  // The buttons' texts share their width with the pictures.
  MakeRoomForTexts();
}

LRESULT Tfrm_Password::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DPICHANGED) {
    // The layer scales fonts and places; the buttons' pictures are drawn anew for the new DPI.
    const LRESULT result = Window::WndProc(message, wParam, lParam);
    MakeGlyphs(HIWORD(wParam));
    return result;
  }
  return Window::WndProc(message, wParam, lParam);
}

PasswordAnswer Tfrm_Password::Ask() {
  if (!Hwnd()) return {};
  if (IsModal()) {
    BringWindowToTop(Hwnd());
    SetForegroundWindow(Hwnd());
    return {.alreadyOpen = true};
  }
  Show();
  FormShow();
  if (ShowModal() != IDOK) return {};
  return {.entered = ed_pw.Text()};
}

void Tfrm_Password::FormShow() {
  // Every showing starts with an empty entry that has the focus.
  ed_pw.Focus();
  ed_pw.SetText("");
}

}  // namespace screens::win32
