/*
 * Hands an address to the web browser in one of two ways: through the shell, or by starting the
 * registered program with the address as its parameter. The path from the registry's http command
 * and the presence of the tabbed browsing key decide which, and nothing is kept between calls.
 */
#include "search/browser.h"

#include "platform/text.h"
#include "search/page_text.h"

namespace search {

namespace {

constexpr const char* kHttpOpenCommandKey = "http\\shell\\open\\command";
constexpr const char* kTabbedBrowsingKey = "Software\\Microsoft\\Internet Explorer\\TabbedBrowsing";

// The address as one quoted command-line parameter. A double quote cannot stand inside it, so one in the
// address is written as its URL escape.
std::string QuotedParameter(const std::string& address) {
  std::string quoted = "\"";
  for (const char c : address) {
    if (c == '"')
      quoted += "%22";
    else
      quoted.push_back(c);
  }
  return quoted + "\"";
}

}  // namespace

std::string BrowserPath(const platform::RegistryReader& registry) {
  const std::string command =
      registry.ReadDefaultValue(platform::RegistryRoot::ClassesRoot, kHttpOpenCommandKey).value_or("");
  const int first = PosEx("\"", command, 1);
  const int second = first > 0 ? PosEx("\"", command, first + 1) : 0;
  // PosEx counts from 1 and substr from 0, so first is already the index just behind the opening
  // quote. For the command "C:\a.exe" -x, first is 1 and second is 10, and substr(1, 8) gives
  // C:\a.exe.
  if (second > 0) return command.substr(static_cast<size_t>(first), static_cast<size_t>(second - first - 1));
  return command;
}

void OpenInBrowser(const std::string& address, platform::ShellOpener& shell, const platform::RegistryReader& registry,
                   platform::WindowHandle owner) {
  const std::string browser = BrowserPath(registry);
  if (!browser.empty() && platform::ToUpperAscii(browser).find("IEXPLORE") != std::string::npos) {
    if (registry.KeyExists(platform::RegistryRoot::CurrentUser, kTabbedBrowsingKey)) {
      shell.Open(address, std::string(), owner);
    } else if (!shell.Open(browser, QuotedParameter(address), nullptr)) {
      shell.Open(address, std::string(), nullptr);
    }
    return;
  }
  // Also the way taken when the registry names no browser.
  shell.Open(address, std::string(), owner);
}

}  // namespace search
