#include "search/search_run.h"

#include <exception>
#include <stdexcept>

#include "search/page_text.h"
#include "search/results_page.h"
#include "search/run_cutter.h"

namespace search {

namespace {

// The run started from a dialog that holds no input field.
constexpr const char* kDialogWithoutFieldsMessage = "Keine Suchkriterien vorhanden!";
constexpr const char* kBrowserErrorPrefix = "Es ist ein Fehler beim Browser aufruf aufgetreten.";
constexpr const char* kSearchFailedPrefix = "Die Suche ist fehlgeschlagen:";
constexpr const char* kNotWebMessage = "Die Dokumentadresse ist keine Web-Adresse und wird nicht geöffnet: ";

// Values from an earlier run never reach this request: every line starts empty, then each field sets the
// line of its tag. Returns the template's name for the results page.
std::string PutFieldsIntoTemplate(config::TClassification& searchTemplate, const std::vector<SearchField>& fields) {
  config::TMask* mask = searchTemplate.GetMask();
  if (!mask) throw std::runtime_error("Die Suchvorlage hat keine Maske");
  for (int i = 0; i < config::TMask::kLineCount; ++i)
    if (config::TMaskLine* line = mask->GetLine(i)) line->SetValue(std::string());
  std::string templateName = searchTemplate.GetName();
  for (const SearchField& field : fields) {
    config::TMaskLine* line = mask->GetLine(field.tag);
    if (!line) throw std::runtime_error("Die Suchvorlage hat keine Zeile " + std::to_string(field.tag));
    line->SetValue(field.text);
  }
  return templateName;
}

void OpenSingleHit(ix::TElo& session, const ix::Sord& hit, const SearchRunHooks& hooks, SearchRunResult& result) {
  const ix::SessionParts parts = session.Parts();
  StopIfCancelled(hooks.control);
  const ix::EditInfo editInfo =
      parts.port.checkoutDoc(parts.clientInfo, std::to_string(hit.id), std::string(),
                             parts.constants.Select("EDIT_INFO", "mbDocument"), parts.constants.Select("LOCK", "NO"));
  StopIfCancelled(hooks.control);
  const std::string url =
      editInfo.document && !editInfo.document->docs.empty() ? editInfo.document->docs.front().url : std::string();
  if (url.empty()) {
    result.outcome = SearchOutcome::DocumentWithoutVersion;
  } else if (!IsWebAddress(url)) {
    result.outcome = SearchOutcome::DocumentNotWeb;
    result.messageKind = MessageKind::Information;
    result.message = kNotWebMessage + url;
  } else {
    result.outcome = SearchOutcome::Document;
    const std::string address = EncodeAddress(url);
    hooks.openInBrowser(address);
    result.opened = address;
  }
}

SearchRunResult Failed(const std::string& reason) {
  SearchRunResult result;
  result.outcome = SearchOutcome::SearchFailed;
  result.messageKind = MessageKind::Plain;
  result.message = std::string(kSearchFailedPrefix) + "\r\n" + reason;
  return result;
}

// Whatever was under way: nothing is opened, nothing is shown.
SearchRunResult Cancelled() {
  SearchRunResult result;
  result.outcome = SearchOutcome::Cancelled;
  return result;
}

// The find and what follows from it, within the run's time bound; a stop request cuts the session's
// requests (and the look-ups') while it runs.
SearchRunResult FindAndShow(ix::TElo& session, const config::TClassification& searchTemplate,
                            const std::string& templateName, const std::vector<SearchField>& fields,
                            const FindOptions& findOptions, const PageFolders& pageFolders, const SearchRunHooks& hooks,
                            const SearchDeadline& deadline, RunCutter& cutter) {
  const auto stopped = [&hooks] { return hooks.control && hooks.control->Cancelled(); };
  if (stopped()) return Cancelled();
  FindOptions find = findOptions;
  find.control = hooks.control;
  std::vector<ix::Sord> hits;
  try {
    hits = FindDocuments(session, searchTemplate, find, deadline);
  } catch (const RunCancelled&) {
    return Cancelled();
  } catch (const FindFailed& e) {
    return Failed(e.what());
  }

  SearchRunResult result;
  try {
    result.hitCount = hits.size();
    if (hits.empty()) {
      result.outcome = SearchOutcome::NoHit;
      const std::string page = WriteNoHitPage(pageFolders);
      StopIfCancelled(hooks.control);
      hooks.openInBrowser(page);
      result.opened = page;
    } else if (hits.size() == 1) {
      OpenSingleHit(session, hits.front(), hooks, result);
    } else {
      result.outcome = SearchOutcome::HitList;
      std::vector<SearchedField> searched;
      for (const SearchField& field : fields) searched.emplace_back(field.label, field.text);
      const LookupLinks lookups{hooks.makePortClient, hooks.control, &cutter, deadline.Bound()};
      const std::string page = WriteHitListPage(pageFolders, hits, templateName, searched, session, lookups);
      StopIfCancelled(hooks.control);
      hooks.openInBrowser(page);
      result.opened = page;
    }
  } catch (const RunCancelled&) {
    return Cancelled();
  } catch (const ix::DeadlineExceeded&) {
    if (stopped()) return Cancelled();
    SearchRunResult timedOut = Failed(kSearchTimedOutText);
    timedOut.hitCount = hits.size();
    return timedOut;
  } catch (const std::exception& e) {
    // A request that the stop cut off fails like any other: the stop is what happened.
    if (stopped()) return Cancelled();
    SetBrowserError(result, e.what());
  }
  return result;
}

SearchRunResult NoFields() {
  SearchRunResult result;
  result.outcome = SearchOutcome::NoFields;
  result.messageKind = MessageKind::Plain;
  result.message = kDialogWithoutFieldsMessage;
  return result;
}

// The run from its start: the time bound and the cut hold from before the fields are made (which may ask
// the server) until the run's end, and are lifted before the run reports it.
SearchRunResult StartAndShow(ix::TElo& session, config::TClassification& searchTemplate, const FieldSource& makeFields,
                             const FindOptions& findOptions, const PageFolders& pageFolders,
                             const SearchRunHooks& hooks) {
  const auto stopped = [&hooks] { return hooks.control && hooks.control->Cancelled(); };
  if (stopped()) return Cancelled();
  const SearchDeadline deadline(session);
  RunCutter cutter(hooks.control, *session.PortClient);
  std::vector<SearchField> fields;
  try {
    fields = makeFields(session);
  } catch (const std::exception&) {
    if (stopped()) return Cancelled();
    throw;
  }
  // A request that the stop or the time bound cut off leaves fields missing: that is not the template's fault.
  if (stopped()) return Cancelled();
  if (deadline.Passed()) return Failed(kSearchTimedOutText);
  if (fields.empty()) return NoFields();

  std::string templateName;
  try {
    templateName = PutFieldsIntoTemplate(searchTemplate, fields);
  } catch (const std::exception& e) {
    SearchRunResult result;
    result.outcome = SearchOutcome::TemplateError;
    result.messageKind = MessageKind::Plain;
    result.message = SearchClickErrorText(e.what());
    result.closeDialog = false;
    return result;
  }
  return FindAndShow(session, searchTemplate, templateName, fields, findOptions, pageFolders, hooks, deadline, cutter);
}

}  // namespace

std::string SearchClickErrorText(const std::string& failure) {
  return "Es ist ein Fehler aufgetreten. -> B_SuchenClick \r\n" + failure;
}

SearchRunResult RunSearch(ix::TElo& session, config::TClassification& searchTemplate,
                          const std::vector<SearchField>& fields, const FindOptions& findOptions,
                          const PageFolders& pageFolders, const SearchRunHooks& hooks) {
  if (fields.empty()) {
    if (hooks.releaseMarkedSearch) hooks.releaseMarkedSearch();
    return NoFields();
  }
  return RunSearch(
      session, searchTemplate, [&fields](ix::TElo&) { return fields; }, findOptions, pageFolders, hooks);
}

SearchRunResult RunSearch(ix::TElo& session, config::TClassification& searchTemplate, const FieldSource& makeFields,
                          const FindOptions& findOptions, const PageFolders& pageFolders, const SearchRunHooks& hooks) {
  const auto release = [&hooks] {
    if (hooks.releaseMarkedSearch) hooks.releaseMarkedSearch();
  };
  SearchRunResult result;
  try {
    result = StartAndShow(session, searchTemplate, makeFields, findOptions, pageFolders, hooks);
  } catch (...) {
    release();  // however the run ends, the next marked-text search may start
    throw;
  }
  if (result.outcome == SearchOutcome::Cancelled) session.Abandon();
  release();
  return result;
}

void SetBrowserError(SearchRunResult& result, const std::string& reason) {
  result.outcome = SearchOutcome::BrowserError;
  result.opened.clear();
  result.messageKind = MessageKind::Plain;
  result.message = std::string(kBrowserErrorPrefix) + "\r\n" + reason;
}

}  // namespace search
