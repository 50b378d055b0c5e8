// vistrel-cli search: what a marked-text search runs, with TEXT in every field of the template that the
// search dialog shows; the result goes to the browser unless --no-open is given.
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "cli/terminal_text.h"
#include "ix/elo.h"
#include "ix/soap_client.h"
#include "platform/account.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "search/browser.h"
#include "search/search_fields.h"
#include "search/search_run.h"

namespace cli {

namespace {

constexpr const char* kNoFieldsMessage =
    "Keine Indexfelder in der Suche vorhanden, \xC3\xBC" "berpr\xC3\xBC" "fen Sie ihre Konfiguration!";

struct SearchCall {
  std::string templatePath;
  bool templateGiven = false;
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
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      err << "Unbekannte Option f\xC3\xBCr search: " << Printable(arg) << "\n";
      return false;
    } else if (!textGiven) {
      call.text = arg;
      textGiven = true;
    } else {
      err << "search erwartet genau einen Suchtext.\n";
      return false;
    }
  }
  if (!textGiven) err << "Aufruf: search [--template PFAD] [--no-open] TEXT\n";
  return textGiven;
}

}  // namespace

int RunSearch(CliContext& context, const Arguments& args) {
  SearchCall call;
  if (!ParseSearchCall(args, call, context.Err)) return kExitUsage;

  app::Configuration configuration;
  if (!LoadConfiguration(context, configuration)) return kExitUsage;
  const app::TemplateNode* node = call.templateGiven ? configuration.Templates.FindByPath(call.templatePath)
                                                     : configuration.Templates.DefaultTemplate();
  if (!node) {
    if (call.templateGiven)
      context.Err << "Die Suchvorlage \"" << Printable(call.templatePath) << "\" gibt es nicht.\n";
    else
      context.Err << "Es ist keine Standard-Suchvorlage festgelegt.\n";
    return kExitFailure;
  }
  config::TClassification& searchTemplate = node->Template();
  const config::TGlobalSettings& settings = *configuration.Settings;

  // The session as the tray program holds it after start-up: configured, with the archive's masks.
  platform::SystemClock clock;
  ix::TElo session(ix::MakeSoapClient(platform::MakeHttpTransport()), clock);
  session.WSDLLocation = settings.GetIXWSDLLocation();
  session.UserName = settings.GetIXUser();
  session.Password = settings.GetIXPasswort();
  std::string connectionError;
  session.LoadMaskNames(connectionError);

  std::vector<search::SearchField> fields = search::BuildSearchFields(session, searchTemplate);
  if (fields.empty()) {
    if (!connectionError.empty()) context.Err << "Indexserver: " << Printable(connectionError) << "\n";
    context.Err << kNoFieldsMessage << "\n";
    return kExitFailure;
  }
  for (search::SearchField& field : fields) field.text = call.text;

  const auto shell = platform::MakeShellOpener();
  const auto registry = platform::MakeRegistryReader();
  search::SearchRunHooks hooks;
  hooks.openInBrowser = [&](const std::string& address) {
    if (call.open) search::OpenInBrowser(address, *shell, *registry, nullptr);
  };
  const search::FindOptions find{[&settings] { return settings.GetMaxFindDoc(); },
                                 [] { return platform::CurrentAccountName(); }};
  const search::SearchRunResult result =
      search::RunSearch(session, searchTemplate, fields, find, context.ConfigDir, hooks);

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
      context.Out << "Der Treffer hat keine Dokumentversion; es wurde nichts ge\xC3\xB6" "ffnet.\n";
      return kExitOk;
    case search::SearchOutcome::NoFields:
    case search::SearchOutcome::TemplateError:
    case search::SearchOutcome::BrowserError:
    case search::SearchOutcome::SearchFailed:
      break;
  }
  context.Err << PrintableMessage(result.message) << "\n";
  return kExitFailure;
}

}  // namespace cli
