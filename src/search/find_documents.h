#pragma once
// The find on the Index server: login, the first page and every further page, and the rights filter.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/classification.h"
#include "ix/elo.h"
#include "ix/types.h"
#include "search/run_control.h"
#include "search/search_deadline.h"

namespace search {

inline constexpr int kFindPageSize = 50;

struct FindOptions {
  // The maximum number of hits, asked again before every object (the settings' GetMaxFindDoc).
  std::function<int()> maxFindDoc;
  // The name of the account the program runs under (platform::CurrentAccountName in the program).
  std::function<std::string()> accountName;
  // Asked at every request boundary whether the run is to stop; may be nullptr.
  RunControl* control = nullptr;
};

// Why a find failed, in words for the user: the session's text (a refused login, the server's fault
// string, a transport failure, a broken answer), or that the search ran out of time.
class FindFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Logs the session in and finds the documents that the template's values ask for. Keeps the hits that
// the rights filter lets through, in the server's order, at most as many as the maximum allows; hits
// the filter drops do not count. Asks for no further page once the maximum is reached, and for none
// when it is 0 or less. Throws FindFailed when the login or a find request fails or `deadline` passes:
// the hits found until then are no result. Throws RunCancelled when the run was asked to stop, also when
// that made a request fail.
std::vector<ix::Sord> FindDocuments(ix::TElo& session, const config::TClassification& searchTemplate,
                                    const FindOptions& options, const SearchDeadline& deadline);

}  // namespace search
