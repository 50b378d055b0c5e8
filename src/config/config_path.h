#pragma once
// The pointer file "lv_Vistrel.ini" beside the program: where the configuration directory is, and the
// scrambling key setting.
#include <string>

#include "config/secure.h"
#include "platform/registry.h"

namespace config {

inline constexpr const char* kPointerFileName = "lv_Vistrel.ini";
// Where an installation sets the configuration directory: the text value kConfigDirValue under this key
// of HKEY_CURRENT_USER, else of HKEY_LOCAL_MACHINE (an installer or a group policy writes it).
inline constexpr const char* kConfigDirKey = "Software\\Vistrel";
inline constexpr const char* kConfigDirValue = "ConfigDir";

// The value of "ConfigDir" in section "GENERAL" of the pointer file in `folder`; "" when the file does not
// exist, the key is missing, or anything fails.
std::string readConfigPath(const std::string& folder);

// The configuration directory to use: the pointer file's when it names an existing directory; else the
// registry's ConfigDir of the current user, else of the machine, the first that names an existing
// directory; else the pointer file's value as it stands ("" when none), for the folder dialog to replace.
// A registry value that is no text names no directory.
std::string ConfiguredDirectory(const std::string& folder, const platform::RegistryReader& registry);

// Writes `path` as "ConfigDir" in section "GENERAL" of the pointer file in `folder` (created if missing),
// keeping every other line of the file. True on success; no message.
bool saveConfigPath(const std::string& folder, const std::string& path);

// The scrambling key from section "SECURITY", key "ScrambleKey" of the pointer file in `folder`.
// Absent: the built-in key. Present but not a valid key: false with a German message in `error`.
bool readScrambleKey(const std::string& folder, ScrambleKey& key, std::string& error);

}  // namespace config
