// The program's own windows, each made with what it needs: the core's callbacks, the dialog seam, the
// shell, the clock and the program icon.
#include <memory>

#include "app/search_dialog_services.h"
#include "app/win32/program.h"
#include "screens/win32/about_box_window.h"
#include "screens/win32/password_prompt_window.h"
#include "screens/win32/search_dialog_window.h"

namespace app {

std::unique_ptr<SearchDialogWindow> MakeSearchDialog(AppCore& core, HWND mainWindow, HICON icon) {
  // The search's owner window is the dialog itself, known once it is made.
  auto owner = std::make_shared<HWND>(mainWindow);
  auto dialog = std::make_unique<screens::win32::TF_EingabeSuchen>(
      SearchDialogServicesOf(
          core, [owner] { return static_cast<platform::WindowHandle>(*owner); },
          [&core](const std::string& text) { core.DialogSeam().ShowMessage(text); }),
      mainWindow, icon);
  *owner = dialog->Hwnd();
  return dialog;
}

std::unique_ptr<PasswordPromptWindow> MakePasswordPrompt(HWND mainWindow) {
  return std::make_unique<screens::win32::Tfrm_Password>(mainWindow);
}

std::unique_ptr<AboutBoxWindow> MakeAboutBox(HWND mainWindow, platform::ShellOpener& shell,
                                             const platform::Clock& clock, HICON icon) {
  return std::make_unique<screens::win32::TF_Info>(mainWindow, shell, clock, icon);
}

}  // namespace app
