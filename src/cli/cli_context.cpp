/*
 * Turns the command line's choice of configuration into a directory and a key held in the context,
 * from which the two loaders build the settings or the whole configuration. ResolveContext has to
 * succeed first, since both loaders use ConfigDir and Key as they find them. ResolveContext and
 * LoadConfiguration report a failure on context.Err and return false; LoadSettings reports nothing
 * itself.
 */
#include "cli/cli_context.h"

#include <ostream>

#include "cli/terminal_text.h"
#include "config/config_path.h"
#include "platform/files.h"

namespace cli {

bool ResolveContext(const std::string& configOption, bool configGiven, CliContext& context) {
  const std::string programDir = platform::ProgramDirectory();
  std::string dir = configOption;
  // An empty --config value still counts as given: it goes to the directory check instead of
  // falling back to the pointer file.
  if (!configGiven) {
    dir = config::readConfigPath(programDir);
    if (dir.empty()) {
      context.Err << "Kein Konfigurationsverzeichnis: bitte --config VERZEICHNIS angeben oder \"ConfigDir\" im "
                     "Abschnitt \"GENERAL\" von "
                  << Printable(programDir) << config::kPointerFileName << " setzen.\n";
      return false;
    }
  }
  if (!platform::DirectoryExists(dir)) {
    context.Err << "Das Konfigurationsverzeichnis \"" << Printable(dir)
                << "\" existiert nicht oder ist kein Verzeichnis.\n";
    return false;
  }
  // LoadSettings appends the file name directly, so the delimiter has to be in place.
  context.ConfigDir = platform::WithTrailingDelimiter(dir);
  std::string error;
  if (!config::readScrambleKey(programDir, context.Key, error)) {
    context.Err << Printable(error) << "\n";
    return false;
  }
  return true;
}

std::unique_ptr<config::TGlobalSettings> LoadSettings(const CliContext& context) {
  return std::make_unique<config::TGlobalSettings>(context.ConfigDir + config::kGlobalSettingsFileName, context.Key);
}

bool LoadConfiguration(const CliContext& context, app::Configuration& configuration) {
  std::string error;
  if (app::LoadConfiguration(context.ConfigDir, context.Key, configuration, error)) return true;
  context.Err << Printable(error) << "\n";
  return false;
}

}  // namespace cli
