/*
 * Reads text values from the Windows registry for callers that work in UTF-8. Each call opens its
 * key read-only through a small owner object and closes it again on return or throw, so no handle
 * outlives a call. The result tells three cases apart: no value object when the key cannot be
 * opened, an empty string when the value is absent or empty, and an exception when it is not text.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/registry.h"
#include "platform/text.h"

namespace platform {

namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::CurrentUser:
      break;
  }
  return HKEY_CURRENT_USER;
}

std::string UnreadableValue(const std::string& subKey, const std::string& name) {
  const std::string value = name.empty() ? "Der Standardwert" : "Der Wert \"" + name + "\"";
  return value + " des Registrierungsschlüssels " + subKey + " ist kein lesbarer Text";
}

class KeyForReading {
 public:
  KeyForReading(RegistryRoot root, const std::string& subKey) {
    // A key that exists but denies reading ends up as null too, so callers see it as missing.
    if (RegOpenKeyExW(RootKey(root), Utf8ToWide(subKey).c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~KeyForReading() {
    if (key_) RegCloseKey(key_);
  }
  KeyForReading(const KeyForReading&) = delete;
  KeyForReading& operator=(const KeyForReading&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

class Win32Registry final : public RegistryReader {
 public:
  bool KeyExists(RegistryRoot root, const std::string& subKey) const override {
    return KeyForReading(root, subKey).get() != nullptr;
  }

  std::optional<std::string> ReadValue(RegistryRoot root, const std::string& subKey,
                                       const std::string& name) const override {
    KeyForReading key(root, subKey);
    if (!key.get()) return std::nullopt;
    // nullptr asks for the default value.
    const std::wstring wideName = Utf8ToWide(name);
    const wchar_t* valueName = name.empty() ? nullptr : wideName.c_str();
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || bytes == 0)
      return std::string();
    // REG_EXPAND_SZ text is returned as stored, with references such as %PATH% left unexpanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw std::runtime_error(UnreadableValue(subKey, name));
    // One spare character: 10 bytes give 6 characters, so the second query may fill 12 bytes. A
    // value that grew beyond that in between fails there and throws.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
      throw std::runtime_error(UnreadableValue(subKey, name));
    // size now holds the bytes actually delivered.
    value.resize(size / sizeof(wchar_t));
    // The stored text may or may not end in its terminating zero.
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return Utf16ToUtf8(std::u16string(value.begin(), value.end()));
  }
};

}  // namespace

std::unique_ptr<RegistryReader> MakeRegistryReader() { return std::make_unique<Win32Registry>(); }

}  // namespace platform
