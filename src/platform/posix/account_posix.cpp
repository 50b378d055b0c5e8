/*
 * Looks up the effective user id with getpwuid_r, whose strings lie in a local buffer until the
 * return copies the name.
 */
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/account.h"

namespace platform {

std::string CurrentAccountName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no size; 16 KiB serve then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384u);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
    return std::string();
  return found->pw_name;
}

}  // namespace platform
