/*
 * Finds the configuration directory and the scrambling key, starting from the pointer file. Each
 * function builds the path from the program folder and parses the file afresh, so no state is kept
 * between calls and a saved value is seen by the next read. Saving goes through IniFile so that
 * the other section survives.
 */
#include "config/config_path.h"

#include <exception>
#include <optional>

#include "config/config_file.h"
#include "config/ini_file.h"
#include "platform/files.h"

namespace config {

namespace {

std::string PointerFilePath(const std::string& folder) {
  return platform::WithTrailingDelimiter(folder) + kPointerFileName;
}

// An exception, an absent or empty value and a folder that does not exist all give nullopt, so the
// caller simply goes on to the next root.
std::optional<std::string> RegistryDirectory(const platform::RegistryReader& registry, platform::RegistryRoot root) {
  std::optional<std::string> dir;
  try {
    dir = registry.ReadValue(root, kConfigDirKey, kConfigDirValue);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!dir || dir->empty() || !platform::DirectoryExists(*dir)) return std::nullopt;
  return dir;
}

}  // namespace

std::string ConfiguredDirectory(const std::string& folder, const platform::RegistryReader& registry) {
  const std::string pointed = readConfigPath(folder);
  // A pointed folder that does not exist is passed over here, but kept as the last resort below.
  if (!pointed.empty() && platform::DirectoryExists(pointed)) return pointed;
  for (const platform::RegistryRoot root : {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine})
    if (const std::optional<std::string> dir = RegistryDirectory(registry, root)) return *dir;
  return pointed;
}

std::string readConfigPath(const std::string& folder) {
  const std::string path = PointerFilePath(folder);
  std::string bytes, error, value;
  if (!platform::FileExists(path) || !ReadConfigFile(path, bytes, error)) return std::string();
  IniFile ini;
  ini.Parse(bytes);
  return ini.Get("GENERAL", "ConfigDir", value) ? value : std::string();
}

bool saveConfigPath(const std::string& folder, const std::string& path) {
  const std::string file = PointerFilePath(folder);
  std::string bytes, error;
  // An existing file that cannot be read is left alone rather than replaced by one holding a single value.
  if (platform::FileExists(file) && !ReadConfigFile(file, bytes, error)) return false;
  // Without a file, bytes is empty and the result is just "[GENERAL]" and the ConfigDir line.
  IniFile ini;
  ini.Parse(bytes);
  ini.Set("GENERAL", "ConfigDir", path);
  return platform::WriteFileAtomically(file, ini.Text(), error);
}

bool readScrambleKey(const std::string& folder, ScrambleKey& key, std::string& error) {
  error.clear();
  const std::string file = PointerFilePath(folder);
  // Set before anything can fail, so key holds the built-in key even when the function returns
  // false.
  key = ScrambleKey::BuiltIn();
  if (!platform::FileExists(file)) return true;
  std::string bytes, value;
  if (!ReadConfigFile(file, bytes, error)) return false;
  IniFile ini;
  ini.Parse(bytes);
  if (!ini.Get("SECURITY", "ScrambleKey", value)) return true;
  // Parsed into a separate object, so that a rejected entry never reaches the caller's key.
  ScrambleKey configured;
  if (!ScrambleKey::Parse(value, configured) || !configured.IsValid()) {
    error = "Der Eintrag \"ScrambleKey\" im Abschnitt \"SECURITY\" von " + file +
            " ist kein gültiger Schlüssel: erwartet werden drei Dezimalzahlen "
            "\"Modulus,Verschlüsselungsexponent,Entschlüsselungsexponent\" mit 29, 15 und 29 Bit, "
            "und das Entschlüsseln muss das Verschlüsseln für jeden Block aufheben.";
    return false;
  }
  key = configured;
  return true;
}

}  // namespace config
