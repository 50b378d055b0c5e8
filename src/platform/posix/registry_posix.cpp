#include "platform/registry.h"

namespace platform {

namespace {

// POSIX systems have no registry: every key reads as missing.
class NoRegistry final : public RegistryReader {
 public:
  bool KeyExists(RegistryRoot, const std::string&) const override { return false; }
  std::optional<std::string> ReadValue(RegistryRoot, const std::string&, const std::string&) const override {
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<RegistryReader> MakeRegistryReader() { return std::make_unique<NoRegistry>(); }

}  // namespace platform
