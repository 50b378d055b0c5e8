/*
 * Sets a time bound on the session's SOAP client at construction and lifts it again at
 * destruction.
 */
#include "search/search_deadline.h"

namespace search {

SearchDeadline::SearchDeadline(ix::TElo& session)
    : session_(session), deadline_(session.SessionClock(), session.SessionClock().Now() + kSearchTimeLimit) {
  session_.PortClient->SetDeadline(deadline_);
}

SearchDeadline::~SearchDeadline() { session_.PortClient->SetDeadline(std::nullopt); }

}  // namespace search
