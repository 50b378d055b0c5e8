// vistrel-cli templates: the template list in tree order, as start-up loads it, with each template's programs.
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "cli/terminal_text.h"

namespace cli {

int RunTemplates(CliContext& context, const Arguments& args) {
  if (!args.empty()) {
    context.Err << "templates erwartet keine Argumente.\n";
    return kExitUsage;
  }
  app::Configuration configuration;
  if (!LoadConfiguration(context, configuration)) return kExitUsage;
  for (const app::TemplateNode* node : configuration.Templates.InTreeOrder()) {
    context.Out << std::string(2 * static_cast<size_t>(node->Level()), ' ') << Printable(node->Caption());
    if (node->Template().IsDefault()) context.Out << " (default)";
    const std::string programs = node->Template().GetPrograms();
    if (!programs.empty()) context.Out << " [Programme: " << Printable(programs) << "]";
    context.Out << "\n";
  }
  return kExitOk;
}

}  // namespace cli
