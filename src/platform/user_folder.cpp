/*
 * Builds the results folder's path from values the caller supplies, without touching the disk, and
 * separately creates such a folder. The path functions return text that ends in a delimiter, or an
 * empty string when no usable base was given. Creation walks up to the nearest existing ancestor,
 * then makes the missing levels from the outside in.
 */
#include "platform/user_folder.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::string_view kFolderName = "Vistrel";
constexpr std::string_view kCacheFolderName = "vistrel";

std::string Below(std::string_view base, std::string_view name, char delimiter) {
  std::string folder(base);
  // Reads back(), so base must not be empty; the callers check that first.
  if (folder.back() != delimiter && folder.back() != '/') folder += delimiter;
  return folder + std::string(name) + delimiter;
}

}  // namespace

std::string ResultsFolderFromLocalAppData(std::string_view localAppData) {
  return localAppData.empty() ? std::string() : Below(localAppData, kFolderName, '\\');
}

std::string ResultsFolderFromXdg(std::string_view xdgCacheHome, std::string_view home) {
  // A relative XDG_CACHE_HOME is not valid and is ignored, as an empty one is.
  if (!xdgCacheHome.empty() && xdgCacheHome.front() == '/') return Below(xdgCacheHome, kCacheFolderName, '/');
  if (home.empty()) return std::string();
  return Below(Below(home, ".cache", '/'), kCacheFolderName, '/');
}

bool CreateUserFolder(const std::string& folder, std::string& error) {
  fs::path target = PathFromUtf8(folder);
  if (!target.has_filename()) target = target.parent_path();  // ".../vistrel/" names the folder itself
  std::error_code ec;
  std::vector<fs::path> missing;  // the folder and the missing ones above it, innermost first
  // An error from exists() ends the walk with ec set, and then nothing is created.
  for (fs::path p = target; !p.empty() && !fs::exists(p, ec) && !ec; p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); !ec && it != missing.rend(); ++it) {
    fs::create_directory(*it, ec);
#ifndef _WIN32
    if (!ec) fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, ec);
#endif
  }
  // Catches a file standing at the path: nothing was missing, so ec is still clear.
  if (!ec && !DirectoryExists(folder)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    error = ec.message();
    return false;
  }
  return true;
}

}  // namespace platform
