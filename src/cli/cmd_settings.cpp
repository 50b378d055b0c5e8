// vistrel-cli settings: what the getters of the global settings answer; writes nothing.
#include <ostream>
#include <utility>
#include <vector>

#include "app/configure_session.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "ix/wire_format.h"
#include "platform/text.h"

namespace cli {

namespace {

const char* YesNo(bool value) { return value ? "yes" : "no"; }
// Passwords are never shown, only whether one is set.
const char* SetOrEmpty(const std::string& password) { return password.empty() ? "empty" : "set"; }

}  // namespace

// Gathers name and value pairs first and prints them only when all getters have answered.
// Arguments are refused before the settings are loaded.
int RunSettings(CliContext& context, const Arguments& args) {
  if (!args.empty()) {
    context.Err << "settings erwartet keine Argumente.\n";
    return kExitUsage;
  }
  const auto settings = LoadSettings(context);
  // The names are string literals, so plain pointers stay valid; the values are owned copies.
  std::vector<std::pair<const char*, std::string>> lines;
  try {
    const config::TGlobalSettings& s = *settings;
    // The whole list is built before it is assigned, so a getter that throws leaves lines empty
    // and nothing reaches context.Out. The wildcard hotkey is a single UTF-16 unit, made into a
    // one-unit string for the conversion to UTF-8.
    lines = {
        {"IXUser", s.GetIXUser()},
        {"IXPasswort", SetOrEmpty(s.GetIXPasswort())},
        {"IXWSDLLocation", s.GetIXWSDLLocation()},
        // Which of the Index server's interfaces the address selects.
        {"IXInterface", ix::WireFormatOf(s.GetIXWSDLLocation()) == ix::WireFormat::Json ? "JSON" : "SOAP"},
        {"AdminPasswort", SetOrEmpty(s.GetAdminPasswort())},
        {"MaxFindDoc", std::to_string(s.GetMaxFindDoc())},
        {"HotKeyValue", s.GetHotKeyValue()},
        {"HotKeyActive", YesNo(s.GetHotKeyActive())},
        {"HotKeySMMT", YesNo(s.GetHotKeySMMT())},
        {"HotKeyValueWild", platform::Utf16ToUtf8(std::u16string(1, s.GetHotKeyValueWild()))},
        {"HotKeyActiveWild", YesNo(s.GetHotKeyActiveWild())},
        {"HotKeySetWild", std::to_string(s.GetHotKeySetWild())},
        {"HotKeyWildcard", s.GetHotKeyWildcard()},
        {"RestoreClipboard", YesNo(s.GetRestoreClipboard())},
    };
  } catch (const config::DocumentError& e) {
    // Unreadable settings give kExitFailure, not kExitUsage: the call was right, but the command
    // failed.
    context.Err << Printable(app::UnreadableSettingsMessage(*settings, e.what())) << "\n";
    return kExitFailure;
  }
  // Each value passes through Printable here, once for all entries, so a new entry needs no call
  // of its own. An empty value still prints its line, for example "IXUser=".
  for (const auto& [name, value] : lines) context.Out << name << "=" << Printable(value) << "\n";
  return kExitOk;
}

}  // namespace cli
