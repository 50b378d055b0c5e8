#include "search/search_deadline.h"

namespace search {

SearchDeadline::SearchDeadline(ix::TElo& session)
    : session_(session), deadline_(session.SessionClock(), session.SessionClock().Now() + kSearchTimeLimit) {
  session_.SoapClient->SetDeadline(deadline_);
}

SearchDeadline::~SearchDeadline() { session_.SoapClient->SetDeadline(std::nullopt); }

}  // namespace search
