#pragma once
// TF_Main: the program's main window. Hidden for most of the run, it receives the hotkeys and the tray
// icon's messages; shown, it is the configuration window (caption "Vistrel Konfiguration", the template
// tree on the left, the tabs "Suchvorlage", "Suchmaske" and "Einstellungen"). Minimising and closing it
// only hide it; "Beenden" and the tray menu's "Ende" end the program.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "app/template_menu.h"
#include "app/win32/tray_icon.h"
#include "wingui/controls.h"
#include "wingui/window.h"

namespace app {

class AppCore;
class Win32Hotkeys;

class MainWindow final : public wingui::Window {
 public:
  static constexpr const wchar_t* kClassName = L"TF_Main";
  static constexpr const char* kCaption = "Vistrel Konfiguration";
  static constexpr wingui::Size kClientSize{813, 551};
  // The tray icon's callback message.
  static constexpr UINT kTrayMessage = WM_APP + 1;
  // Menu commands: the main menu and the tray icon's right-button menu.
  enum Command : int { MI_Save = 101, MI_End = 102, MI_Info = 103, Konfiguration = 201, Ende1 = 202 };
  // The template menu's entries are the commands kTemplateMenuFirst + position.
  static constexpr int kTemplateMenuFirst = 1000;

  MainWindow(AppCore& core, Win32Hotkeys& hotkeys) : core_(core), hotkeys_(hotkeys) {}

  // Creates the hidden window with its menu and controls.
  bool Create(HICON icon);
  bool AddTrayIcon();
  const TrayIcon& Tray() const { return tray_; }

  // Fills the template tree from the core's template list (each node with its default mark and opened
  // state) and selects the core's selected node. The tree's selection changes meanwhile go nowhere.
  void FillTemplateTree();
  // Shows the configuration window, centred on its monitor's work area, in front.
  void ShowConfiguration();
  // The template menu at the cursor, with the main window in front; the chosen position or nullopt.
  std::optional<std::size_t> ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries);
  // Ends the program: the window is destroyed and the message loop ends.
  void End();

  std::function<void()> onShowAboutBox;
  // The configuration window's pages: the tree's selection changed (the core knows the new node), and
  // "Einstellungen speichern".
  std::function<void()> onTemplateSelected;
  std::function<void()> onSave;
  // The window moved to a monitor of another DPI (after fonts and places were scaled).
  std::function<void(unsigned dpi)> onDpiChanged;
  // Whether destroying the window ends the thread's message loop (tests keep theirs running).
  bool endsMessageLoop = true;

  wingui::TreeView TV_Docs;
  wingui::Tab PC_Config;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int notifyCode) override;
  void OnClose() override;

 private:
  void OnTrayMessage(LPARAM mouseMessage);
  void ShowTrayMenu();

  AppCore& core_;
  Win32Hotkeys& hotkeys_;
  TrayIcon tray_;
  HICON icon_ = nullptr;
  bool leftButtonPressed_ = false;
  UINT taskbarCreated_ = 0;
};

// Menu text for a caption shown as typed: "&" doubled so the menu shows it instead of underlining.
std::wstring MenuText(const std::string& caption);

}  // namespace app
