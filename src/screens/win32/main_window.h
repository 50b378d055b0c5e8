#pragma once
// TF_Main: the program's main window. Hidden for most of the run, it is where the program receives its
// hotkeys and the tray icon's messages (handed to the program first); shown, it is the configuration
// window (caption "Vistrel Konfiguration", the template tree on the left, the tabs "Suchvorlage",
// "Suchmaske" and "Einstellungen"). Minimising and closing it only hide it; "Beenden" ends the program.
#include <windows.h>

#include <functional>
#include <optional>

#include "screens/config_window_model.h"
#include "wingui/controls.h"
#include "wingui/form_controls.h"
#include "wingui/window.h"

namespace screens::win32 {

class MainWindow final : public wingui::Window {
 public:
  static constexpr const wchar_t* kClassName = L"TF_Main";
  static constexpr const char* kCaption = "Vistrel Konfiguration";
  static constexpr wingui::Size kClientSize{813, 551};
  // The template tree's width as designed, and the bar right of it that the user drags to change it.
  static constexpr int kTreeWidth = 185;
  static constexpr int kSplitterWidth = 2;
  // The main menu's commands.
  enum Command : int { MI_Save = 101, MI_End = 102, MI_Info = 103 };

  explicit MainWindow(TemplateTree& templates) : templates_(templates) {}
  // Gone while its window still exists (the program ends without End()): the program is told as when the
  // window is destroyed, so it releases its hotkeys; the tray icon removes itself.
  ~MainWindow() override;

  // Creates the hidden window with its menu and controls.
  bool Create(HICON icon);

  // Fills the template tree from `templates` (each with its default mark and opened state) and selects
  // the selected one. The tree's selection changes meanwhile go nowhere.
  void FillTemplateTree();
  // Shows the configuration window, centred on its monitor's work area; then onShown.
  void ShowConfiguration();
  // Ends the program: onEnding, then the window (with the windows it owns) is destroyed and the message
  // loop ends.
  void End();
  // While held, the window stays disabled: a modal window that was open when the hold began enables its
  // owner when it ends, and the window disables itself again. Let go, the window is enabled unless such a
  // modal window is still open (that one enables it at its end).
  void HoldDisabled(bool hold);

  // The program's messages (hotkeys, tray icon, its menu's commands, the window's end) come here first;
  // a value means handled with that result.
  std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)> onProgramMessage;
  // The configuration window is showing (the program brings it to the front and tells its core).
  std::function<void()> onShown;
  std::function<void()> onShowAboutBox;
  // The program is about to end: nothing is destroyed yet.
  std::function<void()> onEnding;
  // The configuration window's pages: the tree's selection changed (the core knows the new node), and
  // "Einstellungen speichern".
  std::function<void()> onTemplateSelected;
  std::function<void()> onSave;
  // The window moved to a monitor of another DPI (after fonts and places were scaled).
  std::function<void(unsigned dpi)> onDpiChanged;
  // Whether destroying the window ends the thread's message loop (tests keep theirs running).
  bool endsMessageLoop = true;

  wingui::TreeView TV_Docs;
  wingui::Splitter Splitter;
  wingui::Tab PC_Config;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCommand(int id, int notifyCode) override;
  void OnClose() override;

 private:
  TemplateTree& templates_;
  bool fillingTree_ = false;
  bool held_ = false;             // HoldDisabled
  bool enableAtRelease_ = false;  // no modal window enables it again once the hold ends
};

}  // namespace screens::win32
