#pragma once
// A registry held in a table: each key with its text values by name ("" is the default value).
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/registry.h"

namespace testing_support {

class TableRegistry : public platform::RegistryReader {
 public:
  using Values = std::map<std::string, std::string>;
  std::map<std::pair<platform::RegistryRoot, std::string>, Values> keys;

  // Sets one value, creating its key.
  void Set(platform::RegistryRoot root, const std::string& subKey, const std::string& name, const std::string& value) {
    keys[{root, subKey}][name] = value;
  }

  bool KeyExists(platform::RegistryRoot root, const std::string& subKey) const override {
    return keys.count({root, subKey}) != 0;
  }
  std::optional<std::string> ReadValue(platform::RegistryRoot root, const std::string& subKey,
                                       const std::string& name) const override {
    const auto key = keys.find({root, subKey});
    if (key == keys.end()) return std::nullopt;
    const auto value = key->second.find(name);
    return value == key->second.end() ? std::string() : value->second;
  }
};

}  // namespace testing_support
