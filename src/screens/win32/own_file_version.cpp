/*
 * Reads the program's own version resource through the Win32 version API; each step that fails
 * ends in nullopt.
 */
#include "screens/win32/own_file_version.h"

#include <windows.h>

#include <vector>

namespace screens::win32 {

std::optional<std::pair<std::uint32_t, std::uint32_t>> OwnFileVersion() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so it counts as a failure too.
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> buffer(size);
  if (!GetFileVersionInfoW(path, 0, size, buffer.data())) return std::nullopt;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
      infoSize < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  return std::pair<std::uint32_t, std::uint32_t>{info->dwFileVersionMS, info->dwFileVersionLS};
}

}  // namespace screens::win32
