#pragma once
// The tray program: the application core with its Windows seams, the main window and the three other
// windows, created in the program's order and each handed what it needs. It is the core's screens seam.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_core.h"
#include "app/settings_page.h"
#include "app/template_editor.h"
#include "app/template_tree.h"
#include "app/win32/capture_win32.h"
#include "app/win32/dialogs_win32.h"
#include "app/win32/hotkeys_win32.h"
#include "app/win32/program_messages.h"
#include "platform/clock.h"
#include "screens/win32/config_pages.h"
#include "screens/win32/main_window.h"
#include "screens/win32/progress_window.h"
#include "screens/win32/window_interfaces.h"

namespace app {

using screens::win32::AboutBoxWindow;
using screens::win32::ConfigPages;
using screens::win32::MainWindow;
using screens::win32::PasswordPromptWindow;
using screens::win32::ProgressWindow;
using screens::win32::SearchDialogWindow;

// What a test may put in place of the real system; every empty member means the real one.
struct ProgramSetup {
  Dialogs* dialogs = nullptr;              // the boxes, the folder dialog and the password prompt
  MarkedTextSource* capture = nullptr;     // copying the marked text
  platform::ShellOpener* shell = nullptr;  // handing addresses to the browser
  std::function<std::unique_ptr<ix::PortClient>()> makePortClient;  // the Index server connection
  std::string programDir;  // the pointer file's folder ("" for the program's own)
  // The search dialog and the About box, made after the main window and owned by it (empty: the
  // program's own).
  std::function<std::unique_ptr<SearchDialogWindow>(AppCore&, HWND)> makeSearchDialog;
  std::function<std::unique_ptr<AboutBoxWindow>(HWND)> makeAboutBox;
  std::function<void()> trayIconAdded;  // called once the tray icon is there (start-up measurements)
};

class TrayProgram final : public Screens {
 public:
  explicit TrayProgram(ProgramSetup setup = {});
  ~TrayProgram() override;
  TrayProgram(const TrayProgram&) = delete;
  TrayProgram& operator=(const TrayProgram&) = delete;

  // Creates the main window, the search dialog, the password prompt and the About box, then runs
  // start-up (configuration, hotkeys, login), adds the tray icon and fills the configuration pages.
  // False when the program has to end.
  bool Start();

  AppCore& Core() { return *core_; }
  MainWindow& Main() { return *main_; }
  ProgramMessages& Messages() { return *messages_; }
  Win32Hotkeys& Hotkeys() { return hotkeys_; }
  SearchDialogWindow* SearchDialog() { return searchDialog_.get(); }
  ConfigPages& Pages() { return *configPages_; }
  // Shows the About box modally (the main menu's "Info").
  void ShowAboutBox();
  ProgressWindow* Progress() { return progress_.get(); }

  // Screens
  bool SearchDialogShowing() const override;
  void BringSearchDialogToFront() override;
  bool ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) override;
  bool SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text) override;
  void ShowConfigurationWindow() override;
  std::optional<std::size_t> ShowTemplateMenu(const std::vector<TemplateMenuEntry>& entries) override;

 private:
  // A search started or was handed back: the progress timer, the progress window and the configuration
  // window, whose handlers need the session the run holds.
  void SearchRunningChanged(bool running);
  void ProgressTick();
  platform::ShellOpener& Shell() { return setup_.shell ? *setup_.shell : *ownShell_; }

  ProgramSetup setup_;
  platform::SystemClock clock_;
  std::unique_ptr<platform::ShellOpener> ownShell_;
  std::unique_ptr<platform::RegistryReader> registry_;
  Win32Dialogs win32Dialogs_;
  Win32MarkedTextSource win32Capture_;
  Win32Hotkeys hotkeys_;
  std::unique_ptr<AppCore> core_;
  std::unique_ptr<ProgramMessages> messages_;
  std::unique_ptr<TemplateEditor> editor_;
  std::unique_ptr<SettingsPage> settings_;
  std::unique_ptr<CoreTemplateTree> templateTree_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<ConfigPages> configPages_;
  std::unique_ptr<SearchDialogWindow> searchDialog_;
  std::unique_ptr<PasswordPromptWindow> passwordPrompt_;
  std::unique_ptr<AboutBoxWindow> aboutBox_;
  std::unique_ptr<ProgressWindow> progress_;
  HICON icon_ = nullptr;
  HWND mainWindow_ = nullptr;  // the main window's handle, for the search worker
};

// The program icon from the resources (nullptr when the program has none).
HICON LoadProgramIcon();

// The program's own windows, each made with the seams, the icon and the core's callbacks it needs.
std::unique_ptr<SearchDialogWindow> MakeSearchDialog(AppCore& core, HWND mainWindow, HICON icon);
std::unique_ptr<PasswordPromptWindow> MakePasswordPrompt(HWND mainWindow);
std::unique_ptr<AboutBoxWindow> MakeAboutBox(HWND mainWindow, platform::ShellOpener& shell,
                                             const platform::Clock& clock, HICON icon);

}  // namespace app
