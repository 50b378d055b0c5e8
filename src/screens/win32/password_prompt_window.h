#pragma once
// Tfrm_Password, the password prompt: created once, shown modally by the configuration access.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "screens/win32/window_interfaces.h"
#include "wingui/controls.h"
#include "wingui/gdi_handles.h"
#include "wingui/window.h"

namespace screens::win32 {

class Tfrm_Password final : public wingui::Window, public PasswordPromptWindow {
 public:
  static constexpr const wchar_t* kClassName = L"Tfrm_Password";

  explicit Tfrm_Password(HWND owner);

  // Shows the prompt with an empty entry and waits: the entry after OK (Enter or BitBtn1), none after
  // cancel (Esc, BitBtn2 or the close box). Asked again while it waits (from a message its loop handed
  // out), it comes to the front and answers `alreadyOpen`; the waiting showing goes on.
  PasswordAnswer Ask() override;

  wingui::Label lb_Test;
  wingui::Edit ed_pw;
  wingui::Button BitBtn1;  // OK
  wingui::Button BitBtn2;  // Abbrechen

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FormShow();
  // The buttons' pictures, drawn for `dpi`.
  void MakeGlyphs(unsigned dpi);

  wingui::OwnedImageList okGlyph_;
  wingui::OwnedImageList cancelGlyph_;
};

}  // namespace screens::win32
