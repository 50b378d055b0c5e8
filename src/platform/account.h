#pragma once
// The name of the operating-system account the program runs under. Taken from the system itself, never
// from an environment variable, which anyone can set.
#include <string>

namespace platform {

// Windows: GetUserNameW. POSIX: the effective user's name from the user database. "" when it cannot be had.
std::string CurrentAccountName();

}  // namespace platform
