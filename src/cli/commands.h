#pragma once
// The commands of vistrel-cli. Each gets the resolved context and the arguments after its name, writes
// to context.Out and context.Err, and returns the exit code. main.cpp lists them in its command table.
#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace cli {

using Arguments = std::vector<std::string>;

int RunTemplates(CliContext& context, const Arguments& args);
int RunSettings(CliContext& context, const Arguments& args);
int RunMasks(CliContext& context, const Arguments& args);
int RunSearch(CliContext& context, const Arguments& args);

}  // namespace cli
