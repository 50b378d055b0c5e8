#pragma once
// The results page "VistrelIndex.html": a page saying that nothing was found, or the list of hits.
// Written in UTF-8 with a byte-order mark, each line ending in CR LF, every inserted text escaped.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ix/elo.h"
#include "ix/types.h"
#include "search/document_lookups.h"
#include "search/page_folder.h"

namespace search {

inline constexpr const char* kResultsPageFileName = "VistrelIndex.html";

// (label, text) of one input field of the search, in the dialog's order.
using SearchedField = std::pair<std::string, std::string>;

std::vector<std::string> NoHitPageLines();

// The hit list page. `addresses` holds one entry per hit: the document's web address as it is linked
// (EncodeAddress), or "" for a hit
// that has no document version or whose address is not a web address (such a hit is left out).
// `labelSource` names the index fields by their position.
std::vector<std::string> HitListPageLines(const std::vector<ix::Sord>& hits, const std::vector<std::string>& addresses,
                                          const std::optional<ix::EditInfo>& labelSource,
                                          const std::string& templateName, const std::vector<SearchedField>& fields);

// Writes the lines into `folder` (ending in a path delimiter) and returns the page's path.
// Throws std::runtime_error with the system's reason when the file cannot be written; the old page
// is then left as it was.
std::string WritePage(const std::string& folder, const std::vector<std::string>& lines);

// Prepares the user folder (PreparePageFolder) and writes the no-hit page there.
std::string WriteNoHitPage(const PageFolders& folders);

// Prepares the user folder (PreparePageFolder), writes the logo files there, asks the Index server for each
// hit's document (one checkoutDoc per hit, CheckoutDocuments) and writes the hit list page there. Throws
// ix::IxError when the server fails, std::runtime_error when the folder or the file cannot be written,
// RunCancelled when the run was stopped (then no page is written).
std::string WriteHitListPage(const PageFolders& folders, const std::vector<ix::Sord>& hits,
                             const std::string& templateName, const std::vector<SearchedField>& fields,
                             ix::TElo& session, const LookupLinks& links = {});

}  // namespace search
