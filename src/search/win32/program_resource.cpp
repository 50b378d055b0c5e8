/*
 * Looks up a resource of the running executable by name and type and copies its bytes into a
 * string; a failed step ends in an empty string.
 */
#include "search/win32/program_resource.h"

#include <windows.h>

#include "platform/text.h"

namespace search {

std::string ProgramResource(const std::string& name, const wchar_t* type) {
  const std::u16string wide = platform::Utf8ToUtf16(name);
  const std::wstring resourceName(wide.begin(), wide.end());
  // Resource names are matched without regard to case.
  HRSRC info = FindResourceW(nullptr, resourceName.c_str(), type);
  HGLOBAL handle = info ? LoadResource(nullptr, info) : nullptr;
  const void* data = handle ? LockResource(handle) : nullptr;
  const DWORD size = info ? SizeofResource(nullptr, info) : 0;
  if (!data || size == 0) return std::string();
  // Built with the resource's size, so zero bytes inside the data are kept.
  return std::string(static_cast<const char*>(data), size);
}

}  // namespace search
