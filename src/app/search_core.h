#pragma once
// SearchCore: the configuration, the Index server session and the search of a template, free of windows.
// The tray program (through AppCore) and vistrel-cli both search through it; each shows the result its
// own way.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/configuration_loader.h"
#include "app/template_list.h"
#include "config/classification.h"
#include "config/secure.h"
#include "ix/elo.h"
#include "ix/port.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "search/search_fields.h"
#include "search/search_run.h"

namespace app {

// Opening the search dialog, or a marked-text search, built no field from the template.
inline constexpr const char* kNoFieldBuiltMessage =
    "Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre Konfiguration!";

// What a search needs of the system.
struct SearchSeams {
  platform::ShellOpener& shell;
  const platform::RegistryReader& registry;
  const platform::Clock& clock;
  std::function<std::unique_ptr<ix::PortClient>()> makePortClient;
  std::function<std::string()> accountName;  // the account the program runs under
  // The searching user's own folder for the results page (platform::UserResultsFolder in the program).
  std::function<std::string()> resultsFolder;
};

// Where a search's document or results page goes.
struct BrowserHandOff {
  bool open = true;                        // false: nothing is handed to the browser
  platform::WindowHandle owner = nullptr;  // the shell's owner window
};

class SearchCore {
 public:
  explicit SearchCore(SearchSeams seams);
  SearchCore(const SearchCore&) = delete;
  SearchCore& operator=(const SearchCore&) = delete;
  ~SearchCore();

  // Loads settings and template list of `configDir` as start-up does. False with a German message.
  bool Load(const std::string& configDir, const config::ScrambleKey& key, std::string& error);
  // The loaded settings' connection into the session (ConfigureSession). False with a German message.
  bool ConfigureSession(std::string& error);
  // Logs the session in as filling the storage-mask list does, as after start-up; the failure's text in
  // `error` ("" when the list was loaded). Nothing escapes.
  void Connect(std::string& error);

  // The template with the dotted path, or without one the default template; nullptr when there is none.
  TemplateNode* FindTemplate(const std::optional<std::string>& path);
  // The search dialog's fields for a template (loads the mask's lines from the session).
  std::vector<search::SearchField> BuildSearchFields(config::TClassification& searchTemplate);
  // Searches with the fields and hands the document or results page to the browser. Shows nothing: the
  // result's message is the caller's to show.
  search::SearchRunResult Run(config::TClassification& searchTemplate, const std::vector<search::SearchField>& fields,
                              const BrowserHandOff& browser, search::RunControl* control = nullptr);
  // Run with the fields that `makeFields` makes under the run's stop request and time bound.
  search::SearchRunResult Run(config::TClassification& searchTemplate, const search::FieldSource& makeFields,
                              const BrowserHandOff& browser, search::RunControl* control = nullptr);
  // A marked-text search: `text` in every field the dialog would show, then Run. Without a field the
  // result is NoFields with kNoFieldBuiltMessage (an information) and nothing is searched.
  search::SearchRunResult SearchText(config::TClassification& searchTemplate, const std::string& text,
                                     const BrowserHandOff& browser, search::RunControl* control = nullptr);

  // Hands a document address or page path to the browser as a search does (with the browser's owner
  // window). May throw.
  void OpenInBrowser(const std::string& address, platform::WindowHandle owner);

  Configuration& Config() { return configuration_; }
  const Configuration& Config() const { return configuration_; }
  ix::TElo& Session() { return *session_; }

 private:
  SearchSeams seams_;
  Configuration configuration_;
  std::unique_ptr<ix::TElo> session_;
};

}  // namespace app
