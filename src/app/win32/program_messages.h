#pragma once
// The program's messages on its main window: the hotkeys, the tray icon (a click, the Shift+click, the
// right-button menu "Konfiguration" / "Ende", a restarted taskbar), the template menu at the cursor, the
// end of the session (also an installer's Restart Manager closing the program) and the main window's end. The main
// window hands every message here first.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/template_menu.h"
#include "app/win32/tray_icon.h"

namespace app {

class AppCore;
class Win32Hotkeys;

class ProgramMessages {
 public:
  // The tray icon's callback message.
  static constexpr UINT kTrayMessage = WM_APP + 1;
  // Posted by the search worker when its run is over: the run's end is handed back.
  static constexpr UINT kSearchEndedMessage = WM_APP + 2;
  // The timer that looks at a running search's progress.
  static constexpr UINT_PTR kProgressTimer = 1;
  // The tray icon's right-button menu.
  enum Command : int { Konfiguration = 201, Ende1 = 202 };
  // The template menu's entries are the commands kTemplateMenuFirst + position.
  static constexpr int kTemplateMenuFirst = 1000;

  ProgramMessages(AppCore& core, Win32Hotkeys& hotkeys) : core_(core), hotkeys_(hotkeys) {}

  // `window`: the main window, which receives the messages; `icon`: the tray icon's.
  void Attach(HWND window, HICON icon);
  bool AddTrayIcon();
  const TrayIcon& Tray() const { return tray_; }

  // The main window's message: a value when it was the program's and is handled.
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // The template menu at the cursor, with the main window in front; the chosen position or nullopt.
  std::optional<std::size_t> ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries);

  // "Ende": ends the program (the main window is destroyed).
  std::function<void()> end;
  // Each tick of kProgressTimer.
  std::function<void()> progressTick;

 private:
  void OnTrayMessage(LPARAM mouseMessage);
  void ShowTrayMenu();

  AppCore& core_;
  Win32Hotkeys& hotkeys_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  TrayIcon tray_;
  bool leftButtonPressed_ = false;
  UINT taskbarCreated_ = 0;
};

// Menu text for a caption shown as typed: "&" doubled so the menu shows it instead of underlining.
std::wstring MenuText(const std::string& caption);

}  // namespace app
