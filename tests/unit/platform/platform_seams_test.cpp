// The operating-system seams that the browser hand-off and the rights filter use, on the real system.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/account.h"
#include "platform/registry.h"
#include "platform/shell.h"

#ifdef _WIN32
#include <windows.h>

#include <stdexcept>
#include <string>
#else
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "source_file.h"
#include "temp_folder.h"
#endif

namespace {

TEST(AccountName, ComesFromTheSystemNotFromTheEnvironment) {
  // The baseline, read before the variables are planted: a name taken from the environment would
  // differ in the second call.
  const std::string before = platform::CurrentAccountName();
#ifdef _WIN32
  _putenv_s("USERNAME", "mallory-from-env");
#else
  setenv("USERNAME", "mallory-from-env", 1);
  setenv("USER", "mallory-from-env", 1);
#endif
  const std::string after = platform::CurrentAccountName();
#ifdef _WIN32
  _putenv_s("USERNAME", before.c_str());
#else
  unsetenv("USER");
  unsetenv("USERNAME");
#endif
  EXPECT_EQ(after, before);
  EXPECT_NE(before, "mallory-from-env");
  EXPECT_FALSE(before.empty());
}

#ifdef _WIN32

TEST(Registry, ReadsKeysForReading) {
  const auto registry = platform::MakeRegistryReader();
  EXPECT_TRUE(registry->KeyExists(platform::RegistryRoot::CurrentUser, "Software"));
  EXPECT_FALSE(registry->KeyExists(platform::RegistryRoot::CurrentUser, "Software\\Vistrel-Test\\Nirgends"));
  // A missing key gives nullopt; the empty string is for a key that exists without the value.
  EXPECT_EQ(registry->ReadDefaultValue(platform::RegistryRoot::ClassesRoot, "Vistrel-Test-Nirgends"), std::nullopt);
  // Every Windows (and Wine) registers an opener for web addresses.
  const auto command = registry->ReadDefaultValue(platform::RegistryRoot::ClassesRoot, "http\\shell\\open\\command");
  ASSERT_TRUE(command.has_value());
  EXPECT_FALSE(command->empty());
}

// One key passes through three states under the same reader: no default value, a number, a text.
// RegSetValueExW with a null name replaces the default value, so the order of the steps decides
// what each read meets.
TEST(Registry, ADefaultValueThatIsNoTextIsAFailure) {
  // The process id keeps test runs side by side out of each other's key.
  const std::wstring subKey = L"Software\\Vistrel-Test-" + std::to_wstring(GetCurrentProcessId());
  const std::string subKeyUtf8 = "Software\\Vistrel-Test-" + std::to_string(GetCurrentProcessId());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const auto registry = platform::MakeRegistryReader();
  // Without a default value the text is empty.
  EXPECT_EQ(registry->ReadDefaultValue(platform::RegistryRoot::CurrentUser, subKeyUtf8), std::string());
  const DWORD number = 42;
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  EXPECT_THROW(registry->ReadDefaultValue(platform::RegistryRoot::CurrentUser, subKeyUtf8), std::runtime_error);
  const wchar_t text[] = L"\"C:\\IE\\iexplore.exe\" -nohome";
  // sizeof counts bytes and includes the closing null, both as REG_SZ wants them.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  EXPECT_EQ(registry->ReadDefaultValue(platform::RegistryRoot::CurrentUser, subKeyUtf8),
            "\"C:\\IE\\iexplore.exe\" -nohome");
  // A deleted key lives on until its last handle is closed, so the handle goes first.
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, subKey.c_str()), ERROR_SUCCESS);
}

// ReadValue has four outcomes here: the text, an empty string when just the value is missing,
// nullopt when the key is missing, and an exception when the value isn't text.
TEST(Registry, ReadsANamedTextValueOfTheUserOrTheMachine) {
  const std::wstring subKey = L"Software\\Vistrel-Test-Named-" + std::to_wstring(GetCurrentProcessId());
  const std::string subKeyUtf8 = "Software\\Vistrel-Test-Named-" + std::to_string(GetCurrentProcessId());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The ü shows that the registry's UTF-16 arrives as UTF-8; plain ASCII could hide a wrong
  // conversion.
  const wchar_t text[] = L"C:\\Büro\\Vistrel";
  ASSERT_EQ(RegSetValueExW(key, L"ConfigDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  const DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(key, L"Zahl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const auto registry = platform::MakeRegistryReader();
  EXPECT_EQ(registry->ReadValue(platform::RegistryRoot::CurrentUser, subKeyUtf8, "ConfigDir"), "C:\\Büro\\Vistrel");
  EXPECT_EQ(registry->ReadValue(platform::RegistryRoot::CurrentUser, subKeyUtf8, "Fehlt"), std::string());
  EXPECT_EQ(registry->ReadDefaultValue(platform::RegistryRoot::CurrentUser, subKeyUtf8), std::string());
  EXPECT_THROW(registry->ReadValue(platform::RegistryRoot::CurrentUser, subKeyUtf8, "Zahl"), std::runtime_error);
  // The key was created under the current user, so nullopt shows that the root is respected; the
  // next check shows that the machine's root can be read at all.
  EXPECT_EQ(registry->ReadValue(platform::RegistryRoot::LocalMachine, subKeyUtf8, "ConfigDir"), std::nullopt);
  EXPECT_TRUE(registry->KeyExists(platform::RegistryRoot::LocalMachine, "Software\\Microsoft"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, subKey.c_str()), ERROR_SUCCESS);
}

#else

// The factory still hands out a reader that can be called, but it finds no key, not even one that
// Windows has.
TEST(Registry, ThereIsNoneOutsideWindows) {
  const auto registry = platform::MakeRegistryReader();
  EXPECT_FALSE(registry->KeyExists(platform::RegistryRoot::ClassesRoot, "http\\shell\\open\\command"));
  EXPECT_EQ(registry->ReadDefaultValue(platform::RegistryRoot::ClassesRoot, "http\\shell\\open\\command"),
            std::nullopt);
}

// Puts a recorder named xdg-open first on PATH for one test.
class XdgOpenTest : public ::testing::Test {
 protected:
  // PATH is copied into a string because setenv may invalidate getenv's pointer. The old entries
  // stay behind the folder, since the script needs mv.
  void SetUp() override {
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    record_ = folder_.Dir() + "record.txt";
    const std::string recorder = folder_.Dir() + "xdg-open";
    // The script writes under a temporary name and renames at the end, so a record that exists is
    // complete. The unnamed stream closes with its statement, so the script is whole before it
    // runs.
    std::ofstream(recorder) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record_
                            << ".tmp\"\n"
                            << "mv \"" << record_ << ".tmp\" \"" << record_ << "\"\n";
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    setenv("PATH", (folder_.Dir() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // What the recorder received, one argument a line; waits up to five seconds for it to run.
  std::string Recorded() const {
    // A true from Open isn't taken as proof that the script has finished, hence the polling: 500
    // rounds of 10 ms.
    for (int i = 0; i < 500 && !platform::FileExists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return folder_.Read("record.txt");
  }

  testing_support::TempFolder folder_;
  std::string oldPath_, record_;
};

TEST_F(XdgOpenTest, TheAddressIsOneArgumentAndNeverReachesAShell) {
  const std::string address = "http://archiv/doc?a=1&b=\"2\";$(touch pwned) `id` 'x'";
  EXPECT_TRUE(platform::MakeShellOpener()->Open(address, "", nullptr));
  // The recorder writes a line for each argument, so a single line equal to the address shows that
  // nothing was split, unquoted or expanded.
  EXPECT_EQ(Recorded(), address + "\n");
  EXPECT_FALSE(platform::FileExists(folder_.Dir() + "pwned"));
}

TEST_F(XdgOpenTest, APathThatLooksLikeAnOptionIsPassedAsAPath) {
  // The ./ in front names the same file but keeps xdg-open from reading it as an option.
  EXPECT_TRUE(platform::MakeShellOpener()->Open("-page.html", "", nullptr));
  EXPECT_EQ(Recorded(), "./-page.html\n");
}

// Works without the fixture, whose recorder would be found. EXPECT doesn't leave the test, so the
// line that restores PATH is reached.
TEST(XdgOpen, WithoutAnOpenerTheRequestFails) {
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent-vistrel-test", 1);
  EXPECT_FALSE(platform::MakeShellOpener()->Open("http://archiv/doc", "", nullptr));
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(platform::MakeShellOpener()->Open("/bin/true", "--with-parameters", nullptr));
}

#endif

}  // namespace
