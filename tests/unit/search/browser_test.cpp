/*
 * Checks how a web address is handed to the browser, depending on the http command in the
 * registry. A table stands in for the registry and a recording shell for the system, so no program
 * is started. Each case fills the registry, calls OpenInBrowser and compares the recorded
 * requests, including their order and owner window. BrowserPath, which takes the program out of
 * the command, is tested directly at the end.
 */
#include "search/browser.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "table_registry.h"

namespace {

struct ShellRequest {
  std::string target;
  std::string parameters;
  platform::WindowHandle owner;
  bool operator==(const ShellRequest&) const = default;
};

// Notes each request before answering, so failed attempts appear in the list too. Targets named in
// the constructor report failure, which lets a test drive the fallback.
class RecordingShell : public platform::ShellOpener {
 public:
  explicit RecordingShell(std::set<std::string> failingTargets = {}) : failing_(std::move(failingTargets)) {}
  bool Open(const std::string& target, const std::string& parameters, platform::WindowHandle owner) override {
    requests.push_back({target, parameters, owner});
    return failing_.count(target) == 0;
  }
  std::vector<ShellRequest> requests;

 private:
  std::set<std::string> failing_;
};

using testing_support::TableRegistry;

constexpr const char* kHttpCommand = "http\\shell\\open\\command";
constexpr const char* kTabbed = "Software\\Microsoft\\Internet Explorer\\TabbedBrowsing";
constexpr const char* kIePath = "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
constexpr const char* kAddress = "http://archiv/doc?id=7";

TEST(BrowserChoice, TheRegisteredCommandDecidesHowTheAddressIsOpened) {
  // Just the address of this variable is used, as a window handle that is not null and can be
  // recognised in the requests.
  int ownerWindow = 0;
  void* const owner = &ownerWindow;
  const std::string quoted = std::string("\"") + kAddress + "\"";
  // Internet Explorer is started directly when it is the registered program and the tabbed
  // browsing key is absent; otherwise the shell opens the address. The name is looked for in the
  // program part when that is quoted, and in any letter case. A direct start carries no owner
  // window, and neither does the fallback after it fails.
  const struct {
    const char* name;
    std::optional<std::string> command;  // nullopt: no http open command key
    bool tabbedKey;
    std::set<std::string> failing;
    std::vector<ShellRequest> expected;
  } cases[] = {
      {"no key", std::nullopt, false, {}, {{kAddress, "", owner}}},
      {"another browser", "\"C:\\Firefox\\firefox.exe\" -osint -url \"%1\"", false, {}, {{kAddress, "", owner}}},
      {"quoted IE without tabs", std::string("\"") + kIePath + "\" -nohome", false, {}, {{kIePath, quoted, nullptr}}},
      {"quoted IE with tabs", std::string("\"") + kIePath + "\" -nohome", true, {}, {{kAddress, "", owner}}},
      {"unquoted IE used whole",
       "c:\\progra~1\\intern~1\\iexplore.exe -nohome",
       false,
       {},
       {{"c:\\progra~1\\intern~1\\iexplore.exe -nohome", quoted, nullptr}}},
      {"one quote only: the whole command",
       "\"C:\\IE\\iexplore.exe -nohome",
       false,
       {},
       {{"\"C:\\IE\\iexplore.exe -nohome", quoted, nullptr}}},
      {"IE fails to start: the shell opens the address",
       std::string("\"") + kIePath + "\"",
       false,
       {kIePath},
       {{kIePath, quoted, nullptr}, {kAddress, "", nullptr}}},
      {"IE named in the arguments only",
       "\"C:\\Other\\browser.exe\" --like-iexplore",
       false,
       {},
       {{kAddress, "", owner}}},
      {"empty command", "", false, {}, {{kAddress, "", owner}}},
  };
  for (const auto& c : cases) {
    TableRegistry registry;
    // A missing key and an empty command are different states, so nullopt writes nothing while ""
    // writes an empty value. Both lead to the plain opening of the address.
    if (c.command) registry.Set(platform::RegistryRoot::ClassesRoot, kHttpCommand, "", *c.command);
    // The value is empty because the key's presence alone makes the difference.
    if (c.tabbedKey) registry.Set(platform::RegistryRoot::CurrentUser, kTabbed, "", "");
    RecordingShell shell(c.failing);
    search::OpenInBrowser(kAddress, shell, registry, owner);
    EXPECT_EQ(shell.requests, c.expected) << c.name;
  }
}

// A quote inside the address becomes %22. Left as it is, it would close the parameter early, and
// -evil would reach the browser as an option of its own.
TEST(BrowserChoice, AnAddressHandedToTheBrowserProgramStaysOneQuotedParameter) {
  TableRegistry registry;
  registry.Set(platform::RegistryRoot::ClassesRoot, kHttpCommand, "", kIePath);
  RecordingShell shell;
  search::OpenInBrowser("http://archiv/doc?x=\" -evil \"", shell, registry, nullptr);
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0].parameters, "\"http://archiv/doc?x=%22 -evil %22\"");
}

// An error while reading the registry must reach the caller, with no fallback to the shell: the
// exception passes through and the request list stays empty.
TEST(BrowserChoice, AnUnreadableBrowserCommandFailsTheHandOffAndOpensNothing) {
  class UnreadableRegistry : public TableRegistry {
   public:
    std::optional<std::string> ReadValue(platform::RegistryRoot, const std::string&,
                                         const std::string&) const override {
      throw std::runtime_error("kein Text");
    }
  };
  UnreadableRegistry registry;
  RecordingShell shell;
  EXPECT_THROW(search::OpenInBrowser(kAddress, shell, registry, nullptr), std::runtime_error);
  EXPECT_TRUE(shell.requests.empty());
}

TEST(BrowserChoice, BrowserPathIsTheTextBetweenTheFirstTwoQuotes) {
  TableRegistry registry;
  EXPECT_EQ(search::BrowserPath(registry), "");
  registry.Set(platform::RegistryRoot::ClassesRoot, kHttpCommand, "", "\"C:\\a b\\x.exe\" \"%1\"");
  // The path may contain blanks, since the quotes delimit it; the second quoted part is ignored.
  EXPECT_EQ(search::BrowserPath(registry), "C:\\a b\\x.exe");
  registry.Set(platform::RegistryRoot::ClassesRoot, kHttpCommand, "", "\"\" x");
  // Two quotes with nothing between them give an empty path, not the whole command as a single
  // quote does.
  EXPECT_EQ(search::BrowserPath(registry), "");
}

}  // namespace
