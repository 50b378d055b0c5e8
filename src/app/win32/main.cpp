// vistrel.exe: the tray program.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "app/app_core.h"
#include "app/win32/dialogs_win32.h"
#include "app/win32/program.h"
#include "wingui/window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The shell's folder dialog and ShellExecute want a single-threaded apartment.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) return 1;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  // One instance at a time; the mutex stays ours until the process ends.
  CreateMutexW(nullptr, TRUE, L"lumivo Vistrel Conf");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    app::Win32Dialogs().ShowMessage(app::kAlreadyRunningMessage);
    return 0;
  }

  int exitCode = 0;
  {
    app::TrayProgram program;
    if (program.Start()) {
      // An installer's Restart Manager that closed the program to replace its file starts it again
      // afterwards. Not after a reboot: the Run value of the installation starts it then.
      RegisterApplicationRestart(L"", RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT);
      exitCode = wingui::RunMessageLoop();
    }
  }
  CoUninitialize();
  return exitCode;
}
