#pragma once
// TF_Info, the About box: created once at start-up (its version and year lines are set then) and shown
// modally from the configuration window's menu.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/shell.h"

namespace screens::win32 {

class TF_Info {
 public:
  static constexpr int kVersionId = 101;    // L_Version
  static constexpr int kMakerNameId = 102;
  static constexpr int kMakerPlaceId = 103;
  static constexpr int kLinkId = 104;       // L_Link
  static constexpr int kCopyrightId = 105;  // L_copyright
  static constexpr int kOkId = IDOK;        // B_OK

  // `shell` opens the link; `clock` gives the year. `dpi`: 0 for the monitor's DPI; tests give one.
  TF_Info(HWND owner, platform::ShellOpener& shell, const platform::Clock& clock, int dpi = 0);
  ~TF_Info();
  TF_Info(const TF_Info&) = delete;
  TF_Info& operator=(const TF_Info&) = delete;

  // Shows the box and waits until B_OK, Enter, Esc or the close box ends it.
  void ShowModal();

  HWND Handle() const { return hwnd_; }
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  RECT InfoImageRect() const { return image_; }
  // The link's text colour now (0x00BBGGRR).
  std::uint32_t LinkColor() const { return linkHover_ ? 0x3366FF : 0x000000; }
  // The outer size the window keeps.
  SIZE FixedSize() const { return fixedSize_; }
  int Dpi() const { return dpi_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK LinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void FormCreate(const platform::Clock& clock);
  void PlaceLabels();
  void PaintArtwork(HDC dc);
  void L_LinkClick();
  void SetLinkHover(bool hover);
  void End();

  platform::ShellOpener& shell_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HFONT windowFont_ = nullptr;
  HFONT labelFont_ = nullptr;
  HFONT boldFont_ = nullptr;
  HFONT brandFont_ = nullptr;
  HFONT wordmarkFont_ = nullptr;
  HBITMAP artwork_ = nullptr;
  RECT image_{};
  SIZE fixedSize_{};
  int dpi_ = 96;
  bool linkHover_ = false;
  bool done_ = true;
};

}  // namespace screens::win32
