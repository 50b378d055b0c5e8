#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/text.h"
#include "platform/user_folder.h"

namespace platform {

std::string UserResultsFolder() {
  PWSTR known = nullptr;
  std::string localAppData;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)) && known)
    localAppData = WideToUtf8(known);
  CoTaskMemFree(known);
  if (localAppData.empty()) {
    // A profile the shell does not know (a service account, for one) may still name the folder.
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) localAppData = WideToUtf8(std::wstring_view(buffer, length));
  }
  return ResultsFolderFromLocalAppData(localAppData);
}

}  // namespace platform
