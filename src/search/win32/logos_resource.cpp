// Logo pictures from the program's JPEG resources (win32/logos.rc.in).
#include <windows.h>

#include <stdexcept>

#include "platform/text.h"
#include "search/logos.h"

namespace search {

std::string LoadJpegResource(const std::string& name) {
  const std::u16string wide = platform::Utf8ToUtf16(name);
  const std::wstring resourceName(wide.begin(), wide.end());
  // Resource names are matched without regard to case.
  HRSRC info = FindResourceW(nullptr, resourceName.c_str(), L"JPEG");
  HGLOBAL handle = info ? LoadResource(nullptr, info) : nullptr;
  const void* data = handle ? LockResource(handle) : nullptr;
  const DWORD size = info ? SizeofResource(nullptr, info) : 0;
  if (!data || size == 0) throw std::runtime_error("Die Bildressource " + name + " fehlt");
  return std::string(static_cast<const char*>(data), size);
}

}  // namespace search
