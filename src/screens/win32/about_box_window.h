#pragma once
// TF_Info, the About box: created once at start-up (its version and year lines are set then) and shown
// modally from the configuration window's menu.
#include <windows.h>

#include <memory>

#include "screens/win32/window_interfaces.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "wingui/controls.h"
#include "wingui/gdi_handles.h"
#include "wingui/window.h"

namespace screens::win32 {

class TF_Info final : public wingui::Window, public AboutBoxWindow {
 public:
  static constexpr const wchar_t* kClassName = L"TF_Info";

  // `shell` opens the link; `clock` gives the year line; `icon`: the program's.
  TF_Info(HWND owner, platform::ShellOpener& shell, const platform::Clock& clock, HICON icon = nullptr);

  void ShowModalBox() override { ShowModal(); }

  // Where InfoImage, the artwork, is drawn (client pixels).
  RECT InfoImageRect() const;
  // The outer size the box keeps.
  SIZE FixedSize() const { return fixedSize_; }

  wingui::Label L_Version;
  wingui::Label L_Maker;
  wingui::Label L_Place;
  wingui::Label L_Link;
  wingui::Label L_copyright;
  wingui::Button B_OK;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FormCreate(const platform::Clock& clock);
  void PaintArtwork(HDC dc);
  void L_LinkClick();
  void L_LinkMouseEnter();
  void L_LinkMouseLeave();

  platform::ShellOpener& shell_;
  wingui::OwnedBitmap artwork_;
  SIZE artworkSize_{};
  SIZE fixedSize_{};
  bool linkHover_ = false;
};

}  // namespace screens::win32
