#pragma once
// The system's own text for a Win32 error code.
#include <windows.h>

#include <string>

namespace platform {

// The system's text for `code` in UTF-8, without the line break and blanks it ends with; the message table
// of `module` is asked first when one is given (e.g. winhttp.dll for WinHTTP's codes). Empty when the
// system has no text for the code.
std::string SystemMessage(DWORD code, HMODULE module = nullptr);

}  // namespace platform
