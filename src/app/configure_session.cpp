/*
 * Copies the connection values of the settings document into the session without calling the
 * server, and turns a document error into a German message.
 */
#include "app/configure_session.h"

#include <utility>

#include "config/xml_document.h"

namespace app {

std::string UnreadableSettingsMessage(const config::TGlobalSettings& settings, const std::string& reason) {
  return "Die Einstellungen in " + settings.FilePath() + " können nicht gelesen werden: " + reason;
}

bool ConfigureSession(ix::TElo& session, const config::TGlobalSettings& settings, std::string& error) {
  // All three values are read into locals first, so an error on the last one still leaves the
  // session untouched.
  std::string wsdlLocation, user, password;
  try {
    wsdlLocation = settings.GetIXWSDLLocation();
    user = settings.GetIXUser();
    password = settings.GetIXPasswort();
  } catch (const config::DocumentError& e) {
    error = UnreadableSettingsMessage(settings, e.what());
    return false;
  }
  session.WSDLLocation = std::move(wsdlLocation);
  session.UserName = std::move(user);
  session.Password = std::move(password);
  return true;
}

}  // namespace app
