#include "screens/search_dialog_core.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace search {

SearchDialogCore::SearchDialogCore(SearchDialogServices services) : services_(std::move(services)) {}

bool SearchDialogCore::ShowSearchDialog(std::shared_ptr<config::TClassification> searchTemplate) {
  return Open(std::move(searchTemplate), std::string(), State::Shown);
}

bool SearchDialogCore::SearchMarkedText(std::shared_ptr<config::TClassification> searchTemplate,
                                        const std::string& text) {
  return Open(std::move(searchTemplate), text, State::SearchingHidden);
}

bool SearchDialogCore::Open(std::shared_ptr<config::TClassification> searchTemplate, const std::string& text,
                            State state) {
  // A new opening starts from scratch; the flags belong to the opener that has just cleared them.
  ++openings_;
  fields_.clear();
  state_ = State::Closed;
  template_ = std::move(searchTemplate);
  if (!template_) {
    services_.dialogClosed();
    return false;
  }
  fields_ = services_.buildFields(*template_);
  if (fields_.empty()) {
    services_.reportNoFields();
    services_.dialogClosed();
    return false;
  }
  for (SearchField& field : fields_) field.text = text;
  state_ = state;
  return true;
}

void SearchDialogCore::B_SuchenClick(const std::vector<std::string>& texts) {
  if (searching_) return;
  const bool hidden = state_ != State::Shown;
  for (size_t i = 0; i < fields_.size() && i < texts.size(); ++i) fields_[i].text = texts[i];

  services_.showBusy(true);
  searching_ = true;
  bool started = false;
  try {
    if (!template_) throw std::runtime_error("Es ist keine Suchvorlage geöffnet");
    started = services_.runSearch(
        template_, fields_,
        [this, hidden](const SearchRunResult& run, std::exception_ptr error) { SearchEnded(run, error, hidden); });
  } catch (const std::exception& e) {
    searching_ = false;
    services_.showBusy(false);
    const unsigned opening = openings_;
    ShowFailure(e.what());
    if (hidden && openings_ == opening) services_.closeWindow();
    return;
  }
  if (!started) {
    searching_ = false;
    services_.showBusy(false);
    if (hidden) services_.closeWindow();
  }
}

void SearchDialogCore::SearchEnded(const SearchRunResult& run, std::exception_ptr error, bool hidden) {
  searching_ = false;
  // The default cursor comes back before any box: a box under the hourglass looks like a hung program.
  services_.showBusy(false);
  // Closed during its search: the user asked for nothing more of it.
  if (state_ == State::Closed) return;
  // The box's message loop hands out hotkeys and clicks: an opening made meanwhile owns the dialog, and
  // closing it would cancel that opening's search.
  const unsigned opening = openings_;
  if (error) {
    std::string failure;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      // The run reports its own failures; this is what escapes it.
      failure = e.what();
    } catch (...) {
    }
    ShowFailure(failure);
  } else {
    lastRun_ = run;
    if (run.outcome != SearchOutcome::Cancelled) services_.showRunMessage(lastRun_);
  }
  if (openings_ != opening) return;
  // A hidden dialog cannot be corrected by the user: it closes whatever the run said.
  if (lastRun_.closeDialog || hidden) services_.closeWindow();
}

void SearchDialogCore::ShowFailure(const std::string& failure) {
  lastRun_ = SearchRunResult{};
  lastRun_.outcome = SearchOutcome::TemplateError;
  lastRun_.closeDialog = false;
  services_.showMessage(SearchClickErrorText(failure));
}

int SearchDialogCore::FormShow() const {
  int chosen = -1;
  int smallestTag = 10000;
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].tag <= smallestTag) {
      smallestTag = fields_[i].tag;
      chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

void SearchDialogCore::FormClose() {
  if (searching_) services_.cancelSearch();
  fields_.clear();
  state_ = State::Closed;
  services_.dialogClosed();
}

}  // namespace search
