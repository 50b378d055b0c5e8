#pragma once
// The hit list page's document look-ups: one checkoutDoc per hit, several connections at once.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ix/elo.h"
#include "ix/port.h"
#include "ix/types.h"
#include "platform/clock.h"
#include "search/run_control.h"
#include "search/run_cutter.h"

namespace search {

// How many look-ups run at once: the session's connection and up to three more, kept alive for the page.
inline constexpr std::size_t kDocumentLookups = 4;

// What the look-ups share with the rest of the run.
struct LookupLinks {
  // A new SOAP client for a connection of its own; without it every look-up goes over the session's.
  std::function<std::unique_ptr<ix::PortClient>()> makePortClient;
  RunControl* control = nullptr;               // stop and progress; may be nullptr
  RunCutter* cutter = nullptr;                 // cuts the further clients' calls too; may be nullptr
  std::optional<platform::Deadline> deadline;  // the run's bound, which holds the further clients as well
};

// Calls checkoutDoc(hit id, "", EDIT_INFO.mbAll, LOCK.NO) for every hit with the session's ticket, on up to
// kDocumentLookups connections at once, and returns the answers in hit order. Reports {answered, hits}
// after each answer. A look-up that fails beside others is looked up again on the session's connection,
// and from then on the rest go one by one there, in hit order (the further connections' calls are cut at
// once): only a failure one by one fails the page, and it is thrown once every lane has ended. A stop
// request or the end of the run's time ends the look-ups at once (RunCancelled or the cut call's failure for
// a stop, ix::DeadlineExceeded for the time). A constant the server did not send throws before any look-up.
std::vector<ix::EditInfo> CheckoutDocuments(ix::TElo& session, const std::vector<ix::Sord>& hits,
                                            const LookupLinks& links);

}  // namespace search
