// vistrel-cli search: the tray program's marked-text search (app::SearchCore), with TEXT in every field of
// the template that the search dialog shows (the default template, the one named, or the one the hotkeys
// take while a given program is in front); the result goes to the browser unless --no-open is given. This
// file only reads the call and prints the outcome.
#include <optional>
#include <ostream>
#include <string>

#include "app/search_core.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "ix/port_client.h"
#include "platform/account.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/user_folder.h"

namespace cli {

namespace {

struct SearchCall {
  std::string templatePath;
  bool templateGiven = false;
  std::optional<std::string> program;  // the program in front, as the hotkey sees it
  bool open = true;
  std::string text;
};

bool ParseSearchCall(const Arguments& args, SearchCall& call, std::ostream& err) {
  bool textGiven = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--no-open") {
      call.open = false;
    } else if (!optionsEnded && arg == "--template" && i + 1 < args.size()) {
      call.templatePath = args[++i];
      call.templateGiven = true;
    } else if (!optionsEnded && arg.rfind("--template=", 0) == 0) {
      call.templatePath = arg.substr(11);
      call.templateGiven = true;
    } else if (!optionsEnded && arg == "--program" && i + 1 < args.size()) {
      call.program = args[++i];
    } else if (!optionsEnded && arg.rfind("--program=", 0) == 0) {
      call.program = arg.substr(10);
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      err << "Unbekannte Option für search: " << Printable(arg) << "\n";
      return false;
    } else if (!textGiven) {
      call.text = arg;
      textGiven = true;
    } else {
      err << "search erwartet genau einen Suchtext.\n";
      return false;
    }
  }
  if (call.templateGiven && call.program) {
    err << "search nimmt --template oder --program, nicht beide.\n";
    return false;
  }
  if (!textGiven) err << "Aufruf: search [--template PFAD | --program NAME] [--no-open] TEXT\n";
  return textGiven;
}

}  // namespace

int RunSearch(CliContext& context, const Arguments& args) {
  SearchCall call;
  if (!ParseSearchCall(args, call, context.Err)) return kExitUsage;

  const auto shell = platform::MakeShellOpener();
  const auto registry = platform::MakeRegistryReader();
  platform::SystemClock clock;
  app::SearchCore core(app::SearchSeams{
      .shell = *shell,
      .registry = *registry,
      .clock = clock,
      .makePortClient = [] { return ix::MakePortClient(platform::MakeHttpTransport()); },
      .accountName = [] { return platform::CurrentAccountName(); },
      .resultsFolder = [] { return platform::UserResultsFolder(); },
  });
  if (!LoadConfiguration(context, core.Config())) return kExitUsage;
  const app::TemplateNode* node =
      call.program
          ? core.Config().Templates.TemplateForProgram(*call.program)
          : core.FindTemplate(call.templateGiven ? std::optional<std::string>(call.templatePath) : std::nullopt);
  if (!node) {
    if (call.templateGiven)
      context.Err << "Die Suchvorlage \"" << Printable(call.templatePath) << "\" gibt es nicht.\n";
    else
      context.Err << "Es ist keine Standard-Suchvorlage festgelegt.\n";
    return kExitFailure;
  }

  // The session as the tray program holds it after start-up: configured, with the archive's masks.
  std::string connectionError;
  if (!core.ConfigureSession(connectionError)) {
    context.Err << Printable(connectionError) << "\n";
    return kExitFailure;
  }
  core.Connect(connectionError);

  const search::SearchRunResult result =
      core.SearchText(node->Template(), call.text, app::BrowserHandOff{.open = call.open});
  switch (result.outcome) {
    case search::SearchOutcome::Document:
      context.Out << "Dokument: " << Printable(result.opened) << "\n";
      return kExitOk;
    case search::SearchOutcome::NoHit:
    case search::SearchOutcome::HitList:
      context.Out << "Ergebnisseite: " << Printable(result.opened) << "\n";
      return kExitOk;
    case search::SearchOutcome::DocumentNotWeb:
      context.Out << PrintableMessage(result.message) << "\n";
      return kExitOk;
    case search::SearchOutcome::DocumentWithoutVersion:
      context.Out << "Der Treffer hat keine Dokumentversion; es wurde nichts geöffnet.\n";
      return kExitOk;
    case search::SearchOutcome::NoFields:
      // Why the template has no field: often the login the fields needed.
      if (!connectionError.empty()) context.Err << "Indexserver: " << Printable(connectionError) << "\n";
      break;
    case search::SearchOutcome::TemplateError:
    case search::SearchOutcome::BrowserError:
    case search::SearchOutcome::SearchFailed:
    case search::SearchOutcome::Cancelled:
      break;
  }
  context.Err << PrintableMessage(result.message) << "\n";
  return kExitFailure;
}

}  // namespace cli
