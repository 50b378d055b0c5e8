#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/user_folder.h"

namespace platform {

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The home folder of the user database, for a process that runs without HOME.
std::string DatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384u);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return std::string();
  return found->pw_dir;
}

}  // namespace

std::string UserResultsFolder() {
  const std::string_view home = Environment("HOME");
  return ResultsFolderFromXdg(Environment("XDG_CACHE_HOME"), home.empty() ? DatabaseHome() : std::string(home));
}

}  // namespace platform
