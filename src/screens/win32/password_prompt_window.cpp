#include "screens/win32/password_prompt_window.h"

#include "screens/password_prompt.h"
#include "screens/win32/glyph_image_list.h"

namespace screens::win32 {

namespace {

wingui::Rect Rect96(const platform::PixelRect& r) { return wingui::Rect{r.left, r.top, r.Width(), r.Height()}; }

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
  lb_Test.Create(*this, wingui::LabelArgs{.name = "lb_Test", .text = kPasswordLabel, .rect = Rect96(layout.label)});
  ed_pw.Create(*this, wingui::EditArgs{.name = "ed_pw", .rect = Rect96(layout.edit), .password = true});
  BitBtn1.Create(*this, wingui::ButtonArgs{
                            .name = "BitBtn1", .text = kPasswordOk, .rect = Rect96(layout.okButton), .id = IDOK,
                            .isDefault = true, .onClick = [this] { EndModal(IDOK); }});
  BitBtn2.Create(*this, wingui::ButtonArgs{.name = "BitBtn2",
                                           .text = kPasswordCancel,
                                           .rect = Rect96(layout.cancelButton),
                                           .id = IDCANCEL,
                                           .onClick = [this] { EndModal(IDCANCEL); }});
  // The buttons' standard pictures, drawn for the window's DPI.
  okGlyph_ = CreateGlyphImageList(ButtonGlyph::Ok, Scale(layout.glyphSize));
  cancelGlyph_ = CreateGlyphImageList(ButtonGlyph::Cancel, Scale(layout.glyphSize));
  SetButtonGlyph(BitBtn1.Hwnd(), okGlyph_);
  SetButtonGlyph(BitBtn2.Hwnd(), cancelGlyph_);

  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  const ScreenPoint at = CenterOnScreen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                        outer.right - outer.left, outer.bottom - outer.top);
  MoveTo(at.x, at.y);
}

Tfrm_Password::~Tfrm_Password() {
  Destroy();
  if (okGlyph_) ImageList_Destroy(okGlyph_);
  if (cancelGlyph_) ImageList_Destroy(cancelGlyph_);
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
