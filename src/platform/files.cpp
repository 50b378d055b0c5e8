/*
 * Wraps the standard filesystem library and the raw Windows or POSIX calls behind functions that
 * take UTF-8 paths and report failure by their return value, mostly with a message beside it.
 * Reading opens first and then checks the open handle, not the path, so what was checked is what
 * is read. Writing fills a temporary file, flushes and closes it, and only then renames it over
 * the target. LastSystemError reads the error of the last system call, so it has to run before
 * another call can overwrite that.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/text.h"
#ifdef _WIN32
#include "platform/win32/system_message.h"
#endif

namespace fs = std::filesystem;

namespace platform {

// The char8_t string makes the path constructor read the bytes as UTF-8; plain chars would be
// taken in the ANSI code page on Windows.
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
  // '/' counts as an ending on Windows too, so "C:/data/" gets no second delimiter.
  if (!path.empty() && path.back() != kPathDelimiter && path.back() != '/') path.push_back(kPathDelimiter);
  return path;
}

std::string FolderOf(const std::string& path) {
  // The cut keeps the delimiter: "/a/b.txt" gives "/a/", and a path that already ends in one comes
  // back whole.
  const auto pos = path.find_last_of(kPathDelimiter == '/' ? std::string_view("/") : std::string_view("\\/"));
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

namespace {

std::string LastSystemError() {
#ifdef _WIN32
  const DWORD code = GetLastError();
  const std::string text = SystemMessage(code);
  return text.empty() ? "Fehlercode " + std::to_string(code) : text;
#else
  return std::strerror(errno);
#endif
}

constexpr auto kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// One write bit, whoever it is for, is enough to count as writable; whether this process may write
// is not asked.
bool HasNoWriteBit(const fs::file_status& status) { return (status.permissions() & kWriteBits) == fs::perms::none; }

// A temporary file beside the target whose name is short whatever the target's name is, so that a target
// name near the file system's limit can still be written.
fs::path TemporaryPathBeside(const fs::path& target) {
  // Gives names like ".vistrel-0012ab3f.tmp", 21 characters. The number may collide with an
  // existing file, so the caller must create the file exclusively and try again with a new name.
  std::random_device rd;
  char name[32];
  std::snprintf(name, sizeof name, ".vistrel-%08x.tmp", rd());
  return target.parent_path() / name;
}

#ifdef _WIN32
bool ReadOpenFile(HANDLE h, std::uintmax_t maxBytes, std::string& data) {
  LARGE_INTEGER size{};
  // The size check comes before the reserve, so an oversized file costs no memory. A file of
  // exactly maxBytes passes.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0 ||
      static_cast<std::uintmax_t>(size.QuadPart) > maxBytes)
    return false;
  data.clear();
  data.reserve(static_cast<size_t>(size.QuadPart));
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) return false;
    if (got == 0) return true;
    if (data.size() + got > maxBytes) return false;
    data.append(buffer, got);
  }
}
#else
bool ReadOpenFile(int fd, std::uintmax_t maxBytes, std::string& data) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    return false;
  data.clear();
  data.reserve(static_cast<size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A signal that arrives before any byte was read is no failure; the read is simply repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (data.size() + static_cast<size_t>(got) > maxBytes) return false;
    data.append(buffer, static_cast<size_t>(got));
  }
}
#endif

}  // namespace

bool ListDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries, std::string& error) {
  entries.clear();
  error.clear();
  const std::string prefix = WithTrailingDelimiter(folder);
#ifdef _WIN32
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileExW(Utf8ToWide(prefix + "*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND && DirectoryExists(folder)) return true;  // a drive's empty root
    error = LastSystemError();
    return false;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    DirectoryEntry entry{WideToUtf8(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      const DWORD target = GetFileAttributesW(Utf8ToWide(prefix + entry.name).c_str());
      if (target == INVALID_FILE_ATTRIBUTES) continue;
      entry.isDirectory = (target & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    entries.push_back(std::move(entry));
  } while (FindNextFileW(h, &found));
  // FindClose may change the last error, so the code is taken before it and put back with
  // SetLastError for the message.
  const DWORD end = GetLastError();
  FindClose(h);
  if (end != ERROR_NO_MORE_FILES) {
    SetLastError(end);
    error = LastSystemError();
    entries.clear();
    return false;
  }
  return true;
#else
  DIR* dir = opendir(prefix.c_str());
  if (!dir) {
    error = LastSystemError();
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call because the stat below may have left a value in it.
    errno = 0;
    const dirent* d = readdir(dir);
    if (!d) break;
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry entry{std::string(name), d->d_type == DT_DIR};
    // d_type describes a link itself, not its target, and some file systems leave it unknown. stat
    // follows links and so settles both cases.
    if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      struct stat target {};
      if (stat((prefix + entry.name).c_str(), &target) != 0) continue;
      entry.isDirectory = S_ISDIR(target.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  // Saved before closedir, which may set errno itself. After a failure the entries read so far are
  // dropped, so a caller never takes part of a folder for the whole.
  const int failure = errno;
  closedir(dir);
  if (failure != 0) {
    errno = failure;
    error = LastSystemError();
    entries.clear();
    return false;
  }
  return true;
#endif
}

bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& data, std::string& error) {
  data.clear();
  // Set in advance and cleared only on success, so each early return already carries the message.
  error = "Die Datei " + path + " kann nicht gelesen werden";
#ifdef _WIN32
  // Sharing everything lets the read succeed while another program holds the file open for
  // writing, and keeps others free to rename or delete it meanwhile.
  HANDLE h =
      CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = ReadOpenFile(h, maxBytes, data);
  CloseHandle(h);
#else
  // Opened without waiting: a pipe would otherwise block here until a writer comes.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadOpenFile(fd, maxBytes, data);
  close(fd);
#endif
  // ReadOpenFile may have appended some blocks before it failed; they must not reach the caller.
  if (!ok) {
    data.clear();
    return false;
  }
  error.clear();
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& data, std::string& error) {
  return ReadRegularFile(path, std::numeric_limits<std::uintmax_t>::max(), data, error);
}

bool IsRegularFileNotLink(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the entry itself. On an error it gives a status that is no regular
  // file, so `ec` needs no check.
  return fs::is_regular_file(fs::symlink_status(PathFromUtf8(path), ec));
}

bool IsWriteProtected(const std::string& path) {
  std::error_code ec;
  // status follows links, so the bits of the target count. A missing file is not write-protected.
  const fs::file_status status = fs::status(PathFromUtf8(path), ec);
  return !ec && fs::exists(status) && HasNoWriteBit(status);
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         const std::string& permissionsFrom) {
  const fs::path target = PathFromUtf8(path);
  // A file without any write permission (on Windows: marked read-only) is refused: renaming the temporary
  // file over it would go around the protection.
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  // False for a missing target, which then skips both the protection check and the copying of the
  // old permissions.
  const bool replacing = !ec && fs::is_regular_file(old);
  if (replacing && HasNoWriteBit(old)) {
#ifdef _WIN32
    // The error is set by hand so that the refusal reads like the system's own "access denied"
    // message.
    SetLastError(ERROR_ACCESS_DENIED);
#else
    errno = EACCES;
#endif
    error = LastSystemError();
    return false;
  }
#ifdef _WIN32
  (void)permissionsFrom;
  fs::path tmpPath;
  HANDLE h = INVALID_HANDLE_VALUE;
  // CREATE_NEW fails when the name is taken, and only that is worth another random name. Any other
  // error, such as a missing folder, ends the loop at once with its code still in place for the
  // message.
  for (int attempt = 0; attempt < 8 && h == INVALID_HANDLE_VALUE; ++attempt) {
    tmpPath = TemporaryPathBeside(target);
    h = CreateFileW(tmpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    error = LastSystemError();
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so at most 1 GiB goes out per call: 2.5 GiB needs at least
    // three calls. A call that writes nothing counts as a failure, or the loop would never end.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    ok = WriteFile(h, data.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  // The data must be on the disk before the rename, or a power cut could leave the new name on an
  // incomplete file.
  ok = ok && FlushFileBuffers(h);
  if (!ok) error = LastSystemError();
  // The handle was opened without sharing, so the move below would fail while it is open. The
  // message is taken before this call.
  CloseHandle(h);
  if (ok && !MoveFileExW(tmpPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastSystemError();
    ok = false;
  }
  if (!ok) DeleteFileW(tmpPath.c_str());
  return ok;
#else
  // The new file keeps the old one's permissions (a settings file readable only by its owner stays so).
  std::optional<fs::perms> mode;
  // `permissionsFrom`, when it names a regular file, overrides this. Without a mode the new file
  // gets 0666 less the process's umask.
  if (replacing) mode = old.permissions();
  if (!permissionsFrom.empty()) {
    const fs::file_status from = fs::status(PathFromUtf8(permissionsFrom), ec);
    if (!ec && fs::is_regular_file(from)) mode = from.permissions();
  }
  std::string tmp;
  int fd = -1;
  // O_EXCL plays the part of CREATE_NEW here: only a name already taken leads to another attempt.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = PathToUtf8(TemporaryPathBeside(target));
    // Created readable and writable by the owner only until it has its final permissions.
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = LastSystemError();
    return false;
  }
  // Should the file system refuse the change, the file stays readable by its owner only: never wider.
  if (mode && fchmod(fd, static_cast<mode_t>(*mode & fs::perms::mask)) != 0) errno = 0;
  bool ok = true;
  for (size_t done = 0; ok && done < data.size();) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write is normal; the next round goes on from `done`.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  if (!ok) error = LastSystemError();
  // close can still report a delayed write error, so it counts too, but it does not replace the
  // message of an earlier failure.
  if (close(fd) != 0 && ok) {
    error = LastSystemError();
    ok = false;
  }
  // The temporary file lies in the target's folder, as rename cannot cross file systems.
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = LastSystemError();
    ok = false;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
#endif
}

bool RemoveFile(const std::string& path, std::string& error) {
#ifdef _WIN32
  const bool removed = DeleteFileW(PathFromUtf8(path).c_str()) != 0;
#else
  const bool removed = unlink(path.c_str()) == 0;
#endif
  // `error` is written only on failure; after a success it keeps what the caller had in it.
  if (!removed) error = LastSystemError();
  return removed;
}

std::string ProgramDirectory() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    // A result equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call is repeated: 260, 520, 1040 characters and so on.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return FolderOf(WideToUtf8(buffer));
#else
  std::error_code ec;
  // The link leads to the running executable; where it cannot be read, the result is "".
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return WithTrailingDelimiter(PathToUtf8(exe.parent_path()));
#endif
}

}  // namespace platform
