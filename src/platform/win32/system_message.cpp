/*
 * Fetches the text in a buffer that FormatMessageW allocates, then converts and trims it before
 * returning.
 */
#include "platform/win32/system_message.h"

#include "platform/text.h"

namespace platform {

std::string SystemMessage(DWORD code, HMODULE module) {
  // Inserts such as %1 must stay unexpanded, because no arguments are passed for them.
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  if (module) flags |= FORMAT_MESSAGE_FROM_HMODULE;
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length && buffer) text = WideToUtf8(std::wstring_view(buffer, length));
  if (buffer) LocalFree(buffer);
  return std::string(Trim(text));
}

}  // namespace platform
