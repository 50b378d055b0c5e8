#pragma once
// The searching user's own folder, where a search leaves what is meant for that user alone: the results
// page and its pictures. The configuration directory is often one folder shared by a whole office; this
// folder belongs to one account.
#include <string>
#include <string_view>

namespace platform {

// Windows: %LOCALAPPDATA%\Vistrel\ (the known folder Local AppData, else the variable LOCALAPPDATA).
// POSIX: $XDG_CACHE_HOME/vistrel/ when that is an absolute path, else ~/.cache/vistrel/ (HOME, else the
// home folder of the user database). With a trailing delimiter; "" when the system names no such folder.
// The folder need not exist yet (CreateUserFolder).
std::string UserResultsFolder();

// The rules behind UserResultsFolder, on the values the system gave ("" for a value it did not give).
std::string ResultsFolderFromLocalAppData(std::string_view localAppData);
std::string ResultsFolderFromXdg(std::string_view xdgCacheHome, std::string_view home);

// Creates the folder and each missing folder above it. On POSIX a folder created here is open to its
// owner only (0700); on Windows it takes the permissions of the profile folder it lies in, which are the
// user's own. False with the system's reason.
bool CreateUserFolder(const std::string& folder, std::string& error);

}  // namespace platform
