#pragma once
// Hands a document's web address or the results page to the web browser.
#include <string>

#include "platform/registry.h"
#include "platform/shell.h"

namespace search {

// The browser command's program: the text between the first two double quotes of the registry's
// "http" open command, or the whole command when it has no such pair; "" when the key is missing.
std::string BrowserPath(const platform::RegistryReader& registry);

// Opens `address` (a web address or the full path of the results page). When the registered browser is
// Internet Explorer and tabbed browsing was never set up, the program is started with the address as its
// quoted parameter, falling back to the shell when that fails; otherwise the shell opens the address with
// `owner` as owner window. Whether the browser starts is not reported.
void OpenInBrowser(const std::string& address, platform::ShellOpener& shell, const platform::RegistryReader& registry,
                   platform::WindowHandle owner);

}  // namespace search
