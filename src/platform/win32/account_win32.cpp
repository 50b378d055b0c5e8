/*
 * Asks Windows for the current user's name and returns it as UTF-8, or an empty string on failure.
 */
#include <windows.h>

#include <lmcons.h>

#include "platform/account.h"
#include "platform/text.h"

namespace platform {

std::string CurrentAccountName() {
  wchar_t name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  if (!GetUserNameW(name, &size) || size == 0) return std::string();
  // size counts the terminating zero.
  return WideToUtf8(std::wstring_view(name, size - 1));
}

}  // namespace platform
