#include "cli/console.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cwchar>

#include "platform/text.h"

namespace cli {

std::vector<std::string> Utf8Arguments(int, char**) {
  // The narrow argv is in the ANSI code page and may have lost characters; the wide command line has not.
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 1; i < count; ++i) args.push_back(platform::WideToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

namespace {
UINT previousOutputCodePage = 0;
void RestoreConsoleOutput() {
  if (previousOutputCodePage) SetConsoleOutputCP(previousOutputCodePage);
}
}  // namespace

void PrepareConsoleOutput() {
  previousOutputCodePage = GetConsoleOutputCP();
  if (previousOutputCodePage && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreConsoleOutput);
}

}  // namespace cli
