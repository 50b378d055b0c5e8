#pragma once
// What every command of vistrel-cli shares: the configuration directory, the scrambling key and the two
// output streams.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/configuration_loader.h"
#include "config/secure.h"
#include "config/settings.h"

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command ran and failed
inline constexpr int kExitUsage = 2;    // wrong call, or no usable configuration

struct CliContext {
  CliContext(std::ostream& out, std::ostream& err) : Out(out), Err(err) {}
  std::ostream& Out;
  std::ostream& Err;
  std::string ConfigDir;  // an existing directory, ending in a path delimiter
  config::ScrambleKey Key = config::ScrambleKey::BuiltIn();
};

// Fills ConfigDir and Key: the directory from `configOption` (the value of --config; empty when not
// given), else from the pointer file beside the program; the key from the pointer file beside the
// program. False after a message on Err when there is no usable directory or the key is not valid.
bool ResolveContext(const std::string& configOption, bool configGiven, CliContext& context);

// The global settings of the directory, as start-up reads them; nothing is written.
std::unique_ptr<config::TGlobalSettings> LoadSettings(const CliContext& context);

// Settings and template list as start-up loads them (orphaned template files are moved). False after a
// message on Err.
bool LoadConfiguration(const CliContext& context, app::Configuration& configuration);

}  // namespace cli
