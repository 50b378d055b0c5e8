#pragma once
// Tfrm_Password, the password prompt: created once, shown modally by the configuration access.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "screens/win32/window_interfaces.h"
#include "wingui/controls.h"
#include "wingui/window.h"

namespace screens::win32 {

class Tfrm_Password final : public wingui::Window, public PasswordPromptWindow {
 public:
  static constexpr const wchar_t* kClassName = L"Tfrm_Password";

  explicit Tfrm_Password(HWND owner);
  ~Tfrm_Password() override;

  // Shows the prompt with an empty entry and waits: the entry after OK (Enter or BitBtn1), none after
  // cancel (Esc, BitBtn2 or the close box). Asked again while it waits (from a message its loop handed
  // out), it comes to the front and answers `alreadyOpen`; the waiting showing goes on.
  PasswordAnswer Ask() override;

  wingui::Label lb_Test;
  wingui::Edit ed_pw;
  wingui::Button BitBtn1;  // OK
  wingui::Button BitBtn2;  // Abbrechen

 private:
  void FormShow();

  HIMAGELIST okGlyph_ = nullptr;
  HIMAGELIST cancelGlyph_ = nullptr;
};

}  // namespace screens::win32
