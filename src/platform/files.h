#pragma once
// File system helpers over UTF-8 path texts.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathDelimiter = '\\';
#else
inline constexpr char kPathDelimiter = '/';
#endif

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

bool FileExists(const std::string& path);  // a regular file (or anything that is not a directory)
bool DirectoryExists(const std::string& path);

// An entry of a folder. A link counts as what it leads to.
struct DirectoryEntry {
  std::string name;          // the entry's own name, without the folder
  bool isDirectory = false;  // a folder (FileExists is true for every other entry)
};

// The entries of a folder, without "." and "..", in the order the file system gives them, from one reading
// of the folder: only an entry that is a link (or whose type the file system does not say) costs a look of
// its own. A link that leads nowhere is left out. False with the system's reason when the folder cannot be
// read.
bool ListDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries, std::string& error);

// The path with a path delimiter appended when it does not end in one ("" stays "").
std::string WithTrailingDelimiter(std::string path);

// The folder part of a path, with its trailing delimiter ("" when the path has no folder).
std::string FolderOf(const std::string& path);

// Reads a whole regular file (as ReadRegularFile, without a bound). False with a message when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error);

// Reads a whole regular file of at most `maxBytes`. Anything else is refused without waiting: a folder, a
// pipe or a device (also behind a link), a larger file, or one that grows beyond the bound while it is
// read. False with a message when the file is refused or cannot be read.
bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& data, std::string& error);

// A regular file that is itself no symbolic link.
bool IsRegularFileNotLink(const std::string& path);

// A file that no one may write to (on Windows: marked read-only).
bool IsWriteProtected(const std::string& path);

// Writes a whole file so that a failure never leaves a half-written file: the data goes to a temporary
// file with a short name in the same folder, which then replaces the target. The folder must exist. A
// write-protected target is refused. On POSIX the file keeps the permissions of the file it replaces, or
// takes those of `permissionsFrom` when that names an existing file. False with a message (the operating
// system's reason) when anything fails; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         const std::string& permissionsFrom = std::string());

// Deletes a file. False with the operating system's reason (on Windows its own message for the error, in
// the user's language) when it cannot be deleted, e.g. a file marked read-only on Windows or a missing one.
bool RemoveFile(const std::string& path, std::string& error);

// The folder of the running program's own file, with a trailing delimiter.
std::string ProgramDirectory();

}  // namespace platform
