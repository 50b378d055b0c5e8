#pragma once
// The search dialog without its window: what one opening holds, and what its events do with the fields,
// the search run and the two guard flags of the program. The window creates the controls this core
// lays out, forwards its events here and shows what the core says.
//
// Every way an opening ends sets both flags again: the dialog's close, a search that ends, and an
// opening that shows nothing (no template, no session, no field).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/classification.h"
#include "config/settings.h"
#include "ix/elo.h"
#include "search/search_fields.h"
#include "search/search_run.h"

namespace search {

inline constexpr const char* kNoIndexFieldsMessage =
    "Keine Indexfelder in der Suche vorhanden, überprüfen Sie ihre Konfiguration!";
inline constexpr const char* kFormShowErrorPrefix = "Fehler im FormShow: ";
inline constexpr const char* kFormCloseErrorPrefix = "Fehler in FormClose: ";

// What the dialog asks of the program around it. Every member is set.
struct SearchDialogServices {
  std::function<void()> releaseSearchDialog;  // SearchDialogFree := true
  std::function<void()> releaseMarkedSearch;  // MarkedSearchFree := true
  std::function<void(MessageKind kind, const std::string& text)> showMessage;
  std::function<void(const std::string& address)> openInBrowser;  // may throw
  std::function<std::string()> accountName;                       // the account the program runs under
  std::function<std::string()> configDir;                         // ends in a path delimiter
  std::function<void(bool busy)> showBusy;                        // the hourglass while a search runs
};

class SearchDialogCore {
 public:
  enum class State {
    Closed,           // no fields
    Shown,            // fields built, the window is visible and waits for its button
    SearchingHidden,  // fields built with the marked text, the window stays hidden and searches at once
  };

  explicit SearchDialogCore(SearchDialogServices services);

  // The global settings the next search uses (the openers hand them over before ShowSearchDialog).
  void SetSettings(const config::TGlobalSettings* settings) { settings_ = settings; }

  // Builds one empty field per shown mask line. True: the window lays out Fields() and shows itself.
  // False: nothing to show (no template, session or settings; or no field, after the information box).
  bool ShowSearchDialog(config::TClassification* searchTemplate, ix::TElo* session);
  // The same for a template object that the dialog keeps until its next opening (a template menu entry).
  bool ShowSearchDialog(std::unique_ptr<config::TClassification> ownTemplate, ix::TElo* session);

  // Builds the fields with `text` in each. True: the window lays them out hidden and presses B_Suchen.
  bool SearchMarkedText(config::TClassification* searchTemplate, const config::TGlobalSettings* settings,
                        ix::TElo* session, const std::string& text);

  State GetState() const { return state_; }
  const std::vector<SearchField>& Fields() const { return fields_; }

  // B_SuchenClick: `texts` are the fields' texts in field order. Runs the search with the hourglass and
  // shows its message. True when the dialog is to be closed now (a hidden dialog always is).
  bool B_SuchenClick(const std::vector<std::string>& texts);
  const SearchRunResult& LastRun() const { return lastRun_; }

  // FormShow: the field that gets the focus, as an index into Fields(): the smallest tag, the one made
  // last among equal tags; -1 without fields.
  int FormShow() const;

  // FormClose: sets both flags again and forgets the fields; the window removes their controls.
  void FormClose();

 private:
  bool Open(config::TClassification* searchTemplate, ix::TElo* session, const std::string& text, State state);
  void ReleaseBoth();

  SearchDialogServices services_;
  State state_ = State::Closed;
  config::TClassification* template_ = nullptr;
  std::unique_ptr<config::TClassification> ownTemplate_;
  ix::TElo* session_ = nullptr;
  const config::TGlobalSettings* settings_ = nullptr;
  std::vector<SearchField> fields_;
  SearchRunResult lastRun_;
};

}  // namespace search
