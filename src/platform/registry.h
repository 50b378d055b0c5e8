#pragma once
// The read-only registry seam. Windows: RegOpenKeyExW with KEY_READ and RegQueryValueExW (a 64-bit program
// sees the 64-bit view). Elsewhere there is no registry: every key is missing. Tests use a table.
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

class RegistryReader {
 public:
  virtual ~RegistryReader() = default;
  // True when the key can be opened for reading.
  virtual bool KeyExists(RegistryRoot root, const std::string& subKey) const = 0;
  // The key's text value named `name` ("" names the default value). nullopt when the key cannot be
  // opened; "" when it has no such value. Throws std::runtime_error when the value is there but is no
  // text or cannot be read.
  virtual std::optional<std::string> ReadValue(RegistryRoot root, const std::string& subKey,
                                               const std::string& name) const = 0;
  // The key's default (unnamed) text value, as ReadValue.
  std::optional<std::string> ReadDefaultValue(RegistryRoot root, const std::string& subKey) const {
    return ReadValue(root, subKey, "");
  }
};

std::unique_ptr<RegistryReader> MakeRegistryReader();

}  // namespace platform
