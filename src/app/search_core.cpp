/*
 * Holds the loaded configuration and one session, and runs template searches with them. Searches
 * with ready fields and marked-text searches both end in the Run overload that takes a field
 * source; it gathers hooks, options and folders and hands them to search::RunSearch. Load must
 * have filled the settings before ConfigureSession, which dereferences them.
 */
#include "app/search_core.h"

#include <exception>
#include <utility>

#include "app/configure_session.h"
#include "search/browser.h"
#include "search/find_documents.h"

namespace app {

// The session is built from the member because the parameter has already been moved from. This
// relies on seams_ being declared before session_.
SearchCore::SearchCore(SearchSeams seams)
    : seams_(std::move(seams)), session_(std::make_unique<ix::TElo>(seams_.makePortClient(), seams_.clock)) {}

SearchCore::~SearchCore() = default;

bool SearchCore::Load(const std::string& configDir, const config::ScrambleKey& key, std::string& error) {
  return app::LoadConfiguration(configDir, key, configuration_, error);
}

bool SearchCore::ConfigureSession(std::string& error) {
  return app::ConfigureSession(*session_, *configuration_.Settings, error);
}

void SearchCore::Connect(std::string& error) {
  // Cleared first, so that text from an earlier call cannot pass for a failure of this one.
  error.clear();
  try {
    // The call is made for the login it brings about and for its error text.
    session_->LoadMaskNames(error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
  }
}

TemplateNode* SearchCore::FindTemplate(const std::optional<std::string>& path) {
  // A given path that matches no template does not fall back to the default one.
  return path ? configuration_.Templates.FindByPath(*path) : configuration_.Templates.DefaultTemplate();
}

std::vector<search::SearchField> SearchCore::BuildSearchFields(config::TClassification& searchTemplate) {
  return search::BuildSearchFields(*session_, searchTemplate);
}

search::SearchRunResult SearchCore::Run(config::TClassification& searchTemplate,
                                        const std::vector<search::SearchField>& fields, const BrowserHandOff& browser,
                                        search::RunControl* control) {
  // The field source ignores the session and returns a copy of the caller's list.
  return Run(
      searchTemplate, [&fields](ix::TElo&) { return fields; }, browser, control);
}

search::SearchRunResult SearchCore::Run(config::TClassification& searchTemplate, const search::FieldSource& makeFields,
                                        const BrowserHandOff& browser, search::RunControl* control) {
  search::SearchRunHooks hooks;
  hooks.control = control;
  hooks.makePortClient = seams_.makePortClient;
  // The hook is set even when the browser is not wanted; it then does nothing. The hand-off is
  // captured by value, so the hook does not depend on the caller's object.
  hooks.openInBrowser = [this, browser](const std::string& address) {
    if (browser.open) OpenInBrowser(address, browser.owner);
  };
  const config::TGlobalSettings* settings = configuration_.Settings.get();
  // The document limit is read when the search asks for it, not here, and is 0 without settings.
  // The lambda keeps a plain pointer, so the settings object must stay in place during the search.
  const search::FindOptions find{[settings] { return settings ? settings->GetMaxFindDoc() : 0; }, seams_.accountName};
  const search::PageFolders pages{seams_.resultsFolder ? seams_.resultsFolder() : std::string(),
                                  configuration_.ConfigDir};
  return search::RunSearch(*session_, searchTemplate, makeFields, find, pages, hooks);
}

void SearchCore::OpenInBrowser(const std::string& address, platform::WindowHandle owner) {
  search::OpenInBrowser(address, seams_.shell, seams_.registry, owner);
}

search::SearchRunResult SearchCore::SearchText(config::TClassification& searchTemplate, const std::string& text,
                                               const BrowserHandOff& browser, search::RunControl* control) {
  // The fields load the mask's lines from the server: under the run's stop request and time bound.
  search::SearchRunResult result = Run(
      searchTemplate,
      [&searchTemplate, &text](ix::TElo& session) {
        // Every field gets the same text, replacing whatever it was built with.
        std::vector<search::SearchField> fields = search::BuildSearchFields(session, searchTemplate);
        for (search::SearchField& field : fields) field.text = text;
        return fields;
      },
      browser, control);
  // Only this outcome gets a new message; every other result passes through as the run returned
  // it.
  if (result.outcome == search::SearchOutcome::NoFields) {
    result.messageKind = search::MessageKind::Information;
    result.message = kNoFieldBuiltMessage;
  }
  return result;
}

}  // namespace app
