#pragma once
// Reading the program's own configuration files: the settings file, the template files, the pointer file.
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace config {

// These files are a few kilobytes. Anything far larger, and anything that is no regular file (a folder, a
// pipe, a device, also behind a link), is no file of this program and is not read.
inline constexpr std::uintmax_t kMaxConfigFileBytes = 64u << 20;

// Reads a configuration file whole. False with a message when it is refused or cannot be read.
inline bool ReadConfigFile(const std::string& path, std::string& data, std::string& error) {
  return platform::ReadRegularFile(path, kMaxConfigFileBytes, data, error);
}

}  // namespace config
