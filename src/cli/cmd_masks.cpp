// vistrel-cli masks: logs in with the configured connection and lists the archive's storage masks in the
// order the session keeps them, one per line as "<id><TAB><name>".
#include <ostream>

#include "app/configure_session.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "ix/elo.h"
#include "ix/port_client.h"
#include "platform/clock.h"
#include "platform/http.h"

namespace cli {

int RunMasks(CliContext& context, const Arguments& args) {
  if (!args.empty()) {
    context.Err << "masks erwartet keine Argumente.\n";
    return kExitUsage;
  }
  const auto settings = LoadSettings(context);
  platform::SystemClock clock;
  ix::TElo session(ix::MakePortClient(platform::MakeHttpTransport()), clock);
  std::string error;
  if (!app::ConfigureSession(session, *settings, error)) {
    context.Err << Printable(error) << "\n";
    return kExitFailure;
  }
  // Logs in first, as the session does for the mask list; a failed login leaves its message here.
  session.LoadMaskNames(error);
  if (!error.empty()) {
    context.Err << Printable(error) << "\n";
    session.Logout();
    return kExitFailure;
  }
  for (const ix::TMaskEntry& mask : session.MaskNames) context.Out << mask.Id << "\t" << Printable(mask.Name) << "\n";
  session.Logout();
  return kExitOk;
}

}  // namespace cli
