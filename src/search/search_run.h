#pragma once
// One search run, as the search dialog's button starts it: the template's values from the fields, the
// find, and what the user gets to see. Shows nothing itself: it says what to show and what went to the
// browser, so the dialog and the command line share it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/classification.h"
#include "ix/elo.h"
#include "search/find_documents.h"
#include "search/page_folder.h"
#include "search/run_control.h"
#include "search/search_fields.h"

namespace search {

enum class SearchOutcome {
  NoFields,                // nothing to search with
  TemplateError,           // the template's lines could not be set; the dialog stays open
  NoHit,                   // the no-hit page went to the browser
  Document,                // the single hit's document address went to the browser
  DocumentWithoutVersion,  // a single hit without a document: nothing opened, nothing shown
  DocumentNotWeb,          // a single hit whose address is no web address: nothing opened
  HitList,                 // the hit list page went to the browser
  BrowserError,            // writing the page, asking for a document or the hand-off failed
  SearchFailed,            // the login or the find failed, or the run ran out of time: nothing was opened
  Cancelled,               // the user stopped the run: nothing was opened, nothing is shown
};

enum class MessageKind { None, Plain, Information };

// The box of a search that failed before it asked the server (the template's lines could not be set, or
// the dialog itself failed): a fixed first line, then the failure's text.
std::string SearchClickErrorText(const std::string& failure);

struct SearchRunResult {
  SearchOutcome outcome = SearchOutcome::NoHit;
  std::string opened;  // what was handed to the browser ("" when nothing)
  MessageKind messageKind = MessageKind::None;
  std::string message;  // the text of the box to show (German), "" for none
  // The dialog closes after the run, except after a template error, where the user may correct the
  // fields (a hidden dialog closes all the same).
  bool closeDialog = true;
  size_t hitCount = 0;
};

struct SearchRunHooks {
  // Hands a web address or the page's path to the browser (OpenInBrowser in the program). May throw.
  std::function<void(const std::string& address)> openInBrowser;
  // Called once on every way the run ends, so that the next marked-text search may start.
  std::function<void()> releaseMarkedSearch;
  // The link to the thread that waits for the run (stop, progress); nullptr when nobody can stop it.
  RunControl* control = nullptr;
  // A new SOAP client for a connection of its own, so that the hit list page's document look-ups run
  // side by side (kDocumentLookups); without it they run one after another over the session's connection.
  std::function<std::unique_ptr<ix::PortClient>()> makePortClient = nullptr;
};

// Turns `result` into the failed browser hand-off with the failure's text: nothing opened, the message box.
void SetBrowserError(SearchRunResult& result, const std::string& reason);

// Makes a search's fields once the run's stop request and time bound hold: making them may ask the server
// (BuildSearchFields loads the mask's lines).
using FieldSource = std::function<std::vector<SearchField>(ix::TElo& session)>;

// Sets every line of the template to the empty value and then each field's line to the field's text,
// finds the documents and hands the result on: no hit -> the no-hit page, one hit -> its document,
// several -> the hit list page (pages are written into the user's folder of `pageFolders`).
// A failed login or find, or a run longer than kSearchTimeLimit, ends in SearchFailed with the reason.
// A run that its control stops ends in Cancelled at its next request boundary (a request in flight is cut):
// nothing opened, nothing shown, and the session closed without a server call, so the next run logs in anew.
SearchRunResult RunSearch(ix::TElo& session, config::TClassification& searchTemplate,
                          const std::vector<SearchField>& fields, const FindOptions& findOptions,
                          const PageFolders& pageFolders, const SearchRunHooks& hooks);
// The same with the fields that `makeFields` makes at the run's start, under its stop request and time
// bound: a stop while they are made ends the run Cancelled, the end of its time SearchFailed; without a
// field the run ends in NoFields. What escapes `makeFields` escapes the run.
SearchRunResult RunSearch(ix::TElo& session, config::TClassification& searchTemplate, const FieldSource& makeFields,
                          const FindOptions& findOptions, const PageFolders& pageFolders, const SearchRunHooks& hooks);

}  // namespace search
