/*
 * Registers one notification-area icon with the shell and keeps the filled data_, so that Remove
 * names the same window and id; added_ turns a repeated Remove into a no-op.
 */
#include "app/win32/tray_icon.h"

#include <shellapi.h>

namespace app {

bool TrayIcon::Add(HWND owner, UINT callbackMessage, HICON icon, const wchar_t* tooltip) {
  data_ = {};
  data_.cbSize = sizeof(data_);
  data_.hWnd = owner;
  data_.uID = kId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = callbackMessage;
  data_.hIcon = icon;
  // A longer tooltip is cut to fit szTip, terminating null included.
  lstrcpynW(data_.szTip, tooltip, static_cast<int>(sizeof(data_.szTip) / sizeof(data_.szTip[0])));
  added_ = Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
  return added_;
}

void TrayIcon::Remove() {
  if (added_) Shell_NotifyIconW(NIM_DELETE, &data_);
  added_ = false;
}

}  // namespace app
