#pragma once
// The pointer file "lv_Vistrel.ini" beside the program: where the configuration directory is, and the
// scrambling key setting.
#include <string>

#include "config/secure.h"

namespace config {

inline constexpr const char* kPointerFileName = "lv_Vistrel.ini";

// The value of "ConfigDir" in section "GENERAL" of the pointer file in `folder`; "" when the file does not
// exist, the key is missing, or anything fails.
std::string readConfigPath(const std::string& folder);

// Writes `path` as "ConfigDir" in section "GENERAL" of the pointer file in `folder` (created if missing),
// keeping every other line of the file. True on success; no message.
bool saveConfigPath(const std::string& folder, const std::string& path);

// The scrambling key from section "SECURITY", key "ScrambleKey" of the pointer file in `folder`.
// Absent: the built-in key. Present but not a valid key: false with a German message in `error`.
bool readScrambleKey(const std::string& folder, ScrambleKey& key, std::string& error);

}  // namespace config
