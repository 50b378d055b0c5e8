/*
 * Carries one search dialog from opening to close. The public openers differ in who owns the
 * template, the text put into the fields and the state, and all go through Open, which builds the
 * fields or refuses. A click copies the window's texts into the fields, runs the search
 * synchronously and keeps its result for LastRun. Settings must be in place before an opening, and
 * the template, session and settings are held as plain pointers that have to stay valid until the
 * last click.
 */
#include "search/search_dialog_core.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace search {

namespace {

constexpr const char* kSearchFailedPrefix = "Es ist ein Fehler aufgetreten. -> B_SuchenClick ";

}  // namespace

SearchDialogCore::SearchDialogCore(SearchDialogServices services) : services_(std::move(services)) {}

void SearchDialogCore::ReleaseBoth() {
  services_.releaseSearchDialog();
  services_.releaseMarkedSearch();
}

bool SearchDialogCore::ShowSearchDialog(config::TClassification* searchTemplate, ix::TElo* session) {
  ownTemplate_.reset();
  return Open(searchTemplate, session, std::string(), State::Shown);
}

bool SearchDialogCore::ShowSearchDialog(std::unique_ptr<config::TClassification> ownTemplate, ix::TElo* session) {
  // Taken before the move, which leaves ownTemplate null.
  config::TClassification* searchTemplate = ownTemplate.get();
  ownTemplate_ = std::move(ownTemplate);
  return Open(searchTemplate, session, std::string(), State::Shown);
}

bool SearchDialogCore::SearchMarkedText(config::TClassification* searchTemplate,
                                        const config::TGlobalSettings* settings, ix::TElo* session,
                                        const std::string& text) {
  settings_ = settings;
  ownTemplate_.reset();
  return Open(searchTemplate, session, text, State::SearchingHidden);
}

bool SearchDialogCore::Open(config::TClassification* searchTemplate, ix::TElo* session, const std::string& text,
                            State state) {
  // A new opening starts from scratch; the flags belong to the opener that just cleared them.
  fields_.clear();
  // Stays Closed until fields exist, so a refused opening never looks shown or hidden.
  state_ = State::Closed;
  template_ = searchTemplate;
  session_ = session;
  if (!template_ || !session_ || !settings_) {
    ReleaseBoth();
    return false;
  }
  fields_ = BuildSearchFields(*session_, *template_);
  if (fields_.empty()) {
    services_.showMessage(MessageKind::Information, kNoIndexFieldsMessage);
    ReleaseBoth();
    return false;
  }
  for (SearchField& field : fields_) field.text = text;
  state_ = state;
  return true;
}

bool SearchDialogCore::B_SuchenClick(const std::vector<std::string>& texts) {
  // Closed counts as hidden too, so a click without a successful opening also returns true.
  const bool hidden = state_ != State::Shown;
  // The shorter list decides: with three fields and two texts, the third field keeps the text it
  // had.
  for (size_t i = 0; i < fields_.size() && i < texts.size(); ++i) fields_[i].text = texts[i];

  services_.showBusy(true);
  try {
    if (!template_ || !session_ || !settings_) throw std::runtime_error("Die Suche ist nicht vorbereitet");
    const config::TGlobalSettings* settings = settings_;
    const FindOptions find{[settings] { return settings->GetMaxFindDoc(); }, services_.accountName};
    const SearchRunHooks hooks{services_.openInBrowser, services_.releaseMarkedSearch};
    lastRun_ = RunSearch(*session_, *template_, fields_, find, services_.configDir(), hooks);
  } catch (const std::exception& e) {
    // The run reports its own failures; this is what escapes it (memory, a broken opening).
    lastRun_ = SearchRunResult{};
    // Replaces the whole result, so nothing of an earlier run shows through; closeDialog false
    // keeps a visible dialog open for another try.
    lastRun_.outcome = SearchOutcome::TemplateError;
    lastRun_.messageKind = MessageKind::Plain;
    lastRun_.message = std::string(kSearchFailedPrefix) + "\r\n" + e.what();
    lastRun_.closeDialog = false;
    // The throw for an unprepared search happens before RunSearch, which otherwise sets this flag
    // itself.
    services_.releaseMarkedSearch();
  }
  services_.showBusy(false);
  if (lastRun_.messageKind != MessageKind::None) services_.showMessage(lastRun_.messageKind, lastRun_.message);
  // A hidden dialog cannot be corrected by the user: it closes whatever the run said.
  return lastRun_.closeDialog || hidden;
}

int SearchDialogCore::FormShow() const {
  int chosen = -1;
  int smallestTag = 10000;
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Using <= lets a later field win a tie: tags 3, 1, 1 give index 2.
    if (fields_[i].tag <= smallestTag) {
      smallestTag = fields_[i].tag;
      chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

void SearchDialogCore::FormClose() {
  fields_.clear();
  state_ = State::Closed;
  ReleaseBoth();
}

}  // namespace search
