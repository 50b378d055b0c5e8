#pragma once
// The find on the Index server: login, the first page and every further page, and the rights filter.
#include <functional>
#include <string>
#include <vector>

#include "config/classification.h"
#include "ix/elo.h"
#include "ix/types.h"

namespace search {

inline constexpr int kFindPageSize = 50;

struct FindOptions {
  // The maximum number of hits, asked again before every object (the settings' GetMaxFindDoc).
  std::function<int()> maxFindDoc;
  // The name of the account the program runs under (platform::CurrentAccountName in the program).
  std::function<std::string()> accountName;
};

// Logs the session in and finds the documents that the template's values ask for. Keeps the hits that
// the rights filter lets through, in the server's order, at most as many as the maximum allows; hits
// the filter drops do not count. Never fails outward: any failure gives an empty list.
std::vector<ix::Sord> FindDocuments(ix::TElo& session, const config::TClassification& searchTemplate,
                                    const FindOptions& options);

}  // namespace search
