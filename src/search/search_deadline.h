#pragma once
// The time bound of one search run, whatever the Index server does: an endless stream of pages, or an
// answer just before each request's own time-out.
#include <chrono>

#include "ix/elo.h"
#include "platform/clock.h"

namespace search {

inline constexpr std::chrono::seconds kSearchTimeLimit{120};
// What the user reads when a search ran out of time.
inline constexpr const char* kSearchTimedOutText =
    "Die Suche hat länger als 120 Sekunden gedauert und wurde abgebrochen.";

// From its creation until it is destroyed, every Index server request of the session must end within the
// time limit: the session's SOAP client cuts off a request at that moment and starts none after it.
class SearchDeadline {
 public:
  explicit SearchDeadline(ix::TElo& session);
  ~SearchDeadline();
  SearchDeadline(const SearchDeadline&) = delete;
  SearchDeadline& operator=(const SearchDeadline&) = delete;

  bool Passed() const { return deadline_.Passed(); }
  // For the run's further SOAP clients, which the same bound holds.
  const platform::Deadline& Bound() const { return deadline_; }

 private:
  ix::TElo& session_;
  platform::Deadline deadline_;
};

}  // namespace search
