#pragma once
// The notification-area icon: the program icon with the tooltip "Vistrel"; mouse events arrive at the
// owner window as its callback message, with the mouse message in lParam.
#include <windows.h>

#include <shellapi.h>

namespace app {

class TrayIcon {
 public:
  // The icon's id among the owner window's icons.
  static constexpr UINT kId = 1;

  TrayIcon() = default;
  ~TrayIcon() { Remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon (again, after the taskbar was recreated). False when the shell refuses.
  bool Add(HWND owner, UINT callbackMessage, HICON icon, const wchar_t* tooltip);
  void Remove();
  bool Added() const { return added_; }

 private:
  NOTIFYICONDATAW data_{};
  bool added_ = false;
};

}  // namespace app
