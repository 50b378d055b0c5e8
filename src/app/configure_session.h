#pragma once
// The Index server connection of the global settings, written into the session before it logs in.
#include <string>

#include "config/settings.h"
#include "ix/elo.h"

namespace app {

// What the user reads when the settings file cannot give a value: the file and the reason.
std::string UnreadableSettingsMessage(const config::TGlobalSettings& settings, const std::string& reason);

// Sets the session's WSDL address, user and password from the settings (no server call). False, with the
// session unchanged and `error` saying which file cannot be read, when the settings document cannot give
// them (an element that holds more than a text).
bool ConfigureSession(ix::TElo& session, const config::TGlobalSettings& settings, std::string& error);

}  // namespace app
