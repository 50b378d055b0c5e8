#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string PathToUtf8(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(PathFromUtf8(path), ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::is_directory(PathFromUtf8(path), ec);
}

std::string WithTrailingDelimiter(std::string path) {
  if (!path.empty() && path.back() != kPathDelimiter && path.back() != '/') path.push_back(kPathDelimiter);
  return path;
}

std::string FolderOf(const std::string& path) {
  const auto pos = path.find_last_of(kPathDelimiter == '/' ? std::string_view("/") : std::string_view("\\/"));
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string& error) {
  error = "Die Datei " + path + " kann nicht gelesen werden";
  if (DirectoryExists(path)) return false;
  try {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
  } catch (const std::exception&) {
    return false;  // the stream library reports some read failures by throwing
  }
  error.clear();
  return true;
}

namespace {

std::string LastSystemError() {
#ifdef _WIN32
  const DWORD code = GetLastError();
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = n ? WideToUtf8(std::wstring_view(buffer, n)) : "Fehlercode " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
#else
  return std::strerror(errno);
#endif
}

std::string TemporaryNameBeside(const fs::path& target) {
  std::random_device rd;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", rd());
  fs::path tmp = target;
  tmp += suffix;
  return PathToUtf8(tmp);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
  const fs::path target = PathFromUtf8(path);
  // A file without any write permission (on Windows: marked read-only) is refused: renaming the temporary
  // file over it would go around the protection.
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  const bool replacing = !ec && fs::is_regular_file(old);
  const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if (replacing && (old.permissions() & writeBits) == fs::perms::none) {
    error = std::make_error_code(std::errc::permission_denied).message();
    return false;
  }
  const std::string tmp = TemporaryNameBeside(target);
  const fs::path tmpPath = PathFromUtf8(tmp);
#ifdef _WIN32
  HANDLE h = CreateFileW(tmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = LastSystemError();
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    ok = WriteFile(h, data.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(h);
  if (!ok) error = LastSystemError();
  CloseHandle(h);
  if (ok && !MoveFileExW(tmpPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastSystemError();
    ok = false;
  }
  if (!ok) DeleteFileW(tmpPath.c_str());
  return ok;
#else
  FILE* f = std::fopen(tmp.c_str(), "wbx");
  if (!f) {
    error = LastSystemError();
    return false;
  }
  // The new file keeps the old one's permissions (a settings file readable only by its owner stays so).
  if (replacing) fchmod(fileno(f), static_cast<mode_t>(old.permissions() & fs::perms::mask));
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = ok && fsync(fileno(f)) == 0;
  if (!ok) error = LastSystemError();
  if (std::fclose(f) != 0 && ok) {
    error = LastSystemError();
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = LastSystemError();
    ok = false;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
#endif
}

std::string ProgramDirectory() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return FolderOf(WideToUtf8(buffer));
#else
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return WithTrailingDelimiter(PathToUtf8(exe.parent_path()));
#endif
}

}  // namespace platform
