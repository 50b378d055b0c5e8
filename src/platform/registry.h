#pragma once
// The read-only registry seam. Windows: RegOpenKeyExW with KEY_READ and RegQueryValueExW. Elsewhere there
// is no registry: every key is missing. Tests use a table.
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser };

class RegistryReader {
 public:
  virtual ~RegistryReader() = default;
  // True when the key can be opened for reading.
  virtual bool KeyExists(RegistryRoot root, const std::string& subKey) const = 0;
  // The key's default (unnamed) text value. nullopt when the key cannot be opened; "" when it has no
  // default value. Throws std::runtime_error when the default value is there but is no text or cannot be
  // read.
  virtual std::optional<std::string> ReadDefaultValue(RegistryRoot root, const std::string& subKey) const = 0;
};

std::unique_ptr<RegistryReader> MakeRegistryReader();

}  // namespace platform
