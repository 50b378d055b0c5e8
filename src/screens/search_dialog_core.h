#pragma once
// The search dialog without its window: what one opening holds, and what its events do with the fields,
// the search and the program's guard flags. The window creates the controls this core lays out,
// forwards its events here and shows what the core says.
//
// Every way an opening ends reports the dialog closed, which sets both guard flags again: the dialog's
// close, and an opening that shows nothing (no template, no field). A hidden dialog always closes after
// its search.
//
// The search runs elsewhere (on the program's search worker): the button starts it, the dialog waits
// under the hourglass with its message loop running, and the run's end comes back through the callback
// that runSearch was given. Closing the dialog during its search cancels the search.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/classification.h"
#include "search/search_fields.h"
#include "search/search_run.h"

namespace search {

inline constexpr const char* kFormShowErrorPrefix = "Fehler im FormShow: ";
inline constexpr const char* kFormCloseErrorPrefix = "Fehler in FormClose: ";

// What the dialog asks of the program around it (the application core in the program). Every member is set.
struct SearchDialogServices {
  // The fields for a template: one per shown line with a named mask line (loads the mask's lines).
  std::function<std::vector<SearchField>(config::TClassification& searchTemplate)> buildFields;
  // Starts the search; once it is over (the browser hand-off done, MarkedSearchFree set again) `ended` gets
  // its result or what escaped it, on the dialog's thread (possibly before runSearch returns). Shows
  // nothing. False when no search can start now (another one runs): `ended` is never called then.
  using SearchEnded = std::function<void(const SearchRunResult& run, std::exception_ptr error)>;
  std::function<bool(std::shared_ptr<config::TClassification> searchTemplate, const std::vector<SearchField>& fields,
                     SearchEnded ended)>
      runSearch;
  // Asks the running search to stop; its end still comes through `ended`.
  std::function<void()> cancelSearch;
  // The run's message box, if it has one; asked for once the hourglass is gone.
  std::function<void(const SearchRunResult& run)> showRunMessage;
  // The information box that the template has no field to search with.
  std::function<void()> reportNoFields;
  // The dialog closed or did not open: SearchDialogFree and MarkedSearchFree are set again.
  std::function<void()> dialogClosed;
  // A plain message box (the dialog's own failures).
  std::function<void(const std::string& text)> showMessage;
  // The hourglass while a search runs.
  std::function<void(bool busy)> showBusy;
  // The window closes itself (FormClose and hide) after a search that says so.
  std::function<void()> closeWindow;
};

class SearchDialogCore {
 public:
  enum class State {
    Closed,           // no fields
    Shown,            // fields built, the window is visible and waits for its button
    SearchingHidden,  // fields built with the marked text, the window stays hidden and searches at once
  };

  explicit SearchDialogCore(SearchDialogServices services);

  // ShowSearchDialog: one empty field per shown line. True: the window lays out Fields() and shows itself.
  // False: nothing to show (no template, or no field after the information box); reported closed.
  bool ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate);
  // SearchMarkedText: the fields with `text` in each. True: the window lays them out hidden and presses
  // B_Suchen. False as above.
  bool SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text);

  State GetState() const { return state_; }
  const std::vector<SearchField>& Fields() const { return fields_; }

  // B_SuchenClick: `texts` are the fields' texts in field order. Starts the search under the hourglass;
  // at its end the default cursor comes back, its message shows and the window is closed when the run
  // says so (a hidden dialog always is), unless the dialog was opened again while the message showed.
  // A click while the dialog's search runs does nothing.
  void B_SuchenClick(const std::vector<std::string>& texts);
  bool Searching() const { return searching_; }
  const SearchRunResult& LastRun() const { return lastRun_; }

  // FormShow: the field that gets the focus, as an index into Fields(): the smallest tag, the one made
  // last among equal tags; -1 without fields.
  int FormShow() const;

  // FormClose: forgets the fields and reports the dialog closed; a search still running is cancelled and
  // its end shows nothing. The template is kept until the next opening (a template menu entry's own
  // template lives as long as the dialog needs it).
  void FormClose();

 private:
  bool Open(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text, State state);
  void SearchEnded(const SearchRunResult& run, std::exception_ptr error, bool hidden);
  void ShowFailure(const std::string& failure);

  SearchDialogServices services_;
  State state_ = State::Closed;
  std::shared_ptr<config::TClassification> template_;
  std::vector<SearchField> fields_;
  SearchRunResult lastRun_;
  bool searching_ = false;
  unsigned openings_ = 0;  // counts the openings: a box of one run may outlast its opening
};

}  // namespace search
