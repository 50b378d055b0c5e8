#pragma once
// Tfrm_Password, the password prompt: created once, shown modally by the configuration access.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace screens::win32 {

class Tfrm_Password {
 public:
  static constexpr int kEditId = 100;  // ed_pw
  // BitBtn1 and BitBtn2 carry the dialog ids of OK and cancel, so that Enter and Esc reach them.
  static constexpr int kOkId = IDOK;
  static constexpr int kCancelId = IDCANCEL;

  // `dpi`: 0 for the monitor's DPI; tests give one.
  explicit Tfrm_Password(HWND owner, int dpi = 0);
  ~Tfrm_Password();
  Tfrm_Password(const Tfrm_Password&) = delete;
  Tfrm_Password& operator=(const Tfrm_Password&) = delete;

  // Shows the prompt with an empty entry and waits. True: ended with OK (Enter or the button); false:
  // cancelled (Esc, the button or the close box).
  bool ShowModal();
  // The entry, as it was when the prompt ended.
  std::string Text() const;

  HWND Handle() const { return hwnd_; }
  HWND Edit() const { return edit_; }
  HWND Label() const { return label_; }
  HWND OkButton() const { return ok_; }
  HWND CancelButton() const { return cancel_; }
  int Dpi() const { return dpi_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void End(bool ok);
  void FormShow();

  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HWND label_ = nullptr;
  HWND edit_ = nullptr;
  HWND ok_ = nullptr;
  HWND cancel_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH white_ = nullptr;
  HIMAGELIST okGlyph_ = nullptr;
  HIMAGELIST cancelGlyph_ = nullptr;
  int dpi_ = 96;
  bool done_ = true;
  bool ok_result_ = false;
};

}  // namespace screens::win32
