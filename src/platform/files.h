#pragma once
// File system helpers over UTF-8 path texts.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathDelimiter = '\\';
#else
inline constexpr char kPathDelimiter = '/';
#endif

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

bool FileExists(const std::string& path);       // a regular file (or anything that is not a directory)
bool DirectoryExists(const std::string& path);

// The path with a path delimiter appended when it does not end in one ("" stays "").
std::string WithTrailingDelimiter(std::string path);

// The folder part of a path, with its trailing delimiter ("" when the path has no folder).
std::string FolderOf(const std::string& path);

// Reads a whole file. False with a message when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error);

// Writes a whole file so that a failure never leaves a half-written file: the data goes to a temporary
// file in the same folder, which then replaces the target. The folder must exist. False with a message
// (the operating system's reason) when anything fails; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

// The folder of the running program's own file, with a trailing delimiter.
std::string ProgramDirectory();

}  // namespace platform
