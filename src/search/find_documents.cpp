#include "search/find_documents.h"

#include <exception>

#include "search/rights_filter.h"

namespace search {

namespace {

std::vector<ix::Sord> FindVisible(ix::TElo& session, const config::TClassification& searchTemplate,
                                  const FindOptions& options, const SearchDeadline& deadline) {
  std::vector<ix::Sord> hits;
  std::string loginError;
  StopIfCancelled(options.control);
  const bool loggedInNow = session.Login(loginError);
  StopIfCancelled(options.control);
  if (!loggedInNow) {
    if (deadline.Passed()) throw ix::DeadlineExceeded();
    throw FindFailed(loginError.empty() ? "Die Anmeldung am Indexserver ist fehlgeschlagen" : loginError);
  }
  const ix::SessionParts loggedIn = session.Parts();

  // The maximum is read afresh each time it is asked; no page is fetched whose hits could not be taken.
  const auto maximumReached = [&] { return static_cast<int>(hits.size()) >= options.maxFindDoc(); };
  if (maximumReached()) return hits;

  RightsFilter filter(session, options.accountName());
  const ix::FindInfo request = session.BuildFindInfo(searchTemplate);
  const ix::Selector sordZ = loggedIn.constants.Select("SORD", "mbAllIndex");

  ix::FindResult page = loggedIn.port.findFirstSords(loggedIn.clientInfo, request, kFindPageSize, sordZ);
  if (page.sords.empty()) return hits;
  const std::string searchId = page.searchId;

  // Further pages start at the 0-based position of the first object not yet delivered: 50, 100, ...
  int delivered = 0;
  for (int pageNumber = 0;; ++pageNumber) {
    if (pageNumber >= 1) {
      StopIfCancelled(options.control);
      session.KeepAlive();
      StopIfCancelled(options.control);
      // The keep-alive may have logged in again: the parts are asked for afresh.
      const ix::SessionParts parts = session.Parts();
      page = parts.port.findNextSords(parts.clientInfo, searchId, delivered, kFindPageSize, sordZ);
    }
    delivered += static_cast<int>(page.sords.size());  // nil items included
    for (const std::optional<ix::Sord>& sord : page.sords) {
      if (maximumReached()) break;
      if (!sord) continue;
      // The filter may look the user up, and a failed look-up only hides hits: a stop is noticed around it.
      StopIfCancelled(options.control);
      const bool visible = filter.IsVisible(*sord);
      StopIfCancelled(options.control);
      if (visible) hits.push_back(*sord);
    }
    // A server that reports more results but delivers none would keep this loop going for ever.
    if (!page.moreResults || (pageNumber >= 1 && page.sords.empty()) || maximumReached()) break;
  }
  return hits;
}

}  // namespace

std::vector<ix::Sord> FindDocuments(ix::TElo& session, const config::TClassification& searchTemplate,
                                    const FindOptions& options, const SearchDeadline& deadline) {
  try {
    std::vector<ix::Sord> hits = FindVisible(session, searchTemplate, options, deadline);
    // A user lookup that the deadline cut off hides hits without a word: a run out of time has no result.
    if (deadline.Passed()) throw ix::DeadlineExceeded();
    return hits;
  } catch (const RunCancelled&) {
    throw;
  } catch (const std::exception& e) {
    // A request that the stop cut off fails like any other: the stop is what happened.
    StopIfCancelled(options.control);
    if (dynamic_cast<const ix::DeadlineExceeded*>(&e)) throw FindFailed(kSearchTimedOutText);
    if (dynamic_cast<const FindFailed*>(&e)) throw;
    throw FindFailed(e.what());
  }
}

}  // namespace search
