#pragma once
// SearchWorker: one search run at a time on a thread of its own, so that the window thread keeps
// handling messages while the Index server answers. The run's end is handed back to the window thread:
// the worker only wakes it (a posted message in the program), and the window thread collects the end
// with HandBack, where everything the user sees happens.
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "search/run_control.h"
#include "search/search_run.h"

namespace app {

// How long a search runs before the progress window shows.
inline constexpr std::chrono::milliseconds kProgressWindowDelay{1000};

// How a run ended, as the window thread gets it.
struct SearchRunEnd {
  search::SearchRunResult result;
  std::exception_ptr error;  // what escaped the run; the result is empty then
  bool cancelled = false;    // the user stopped the run, whatever it returned
};

class SearchWorker {
 public:
  using Run = std::function<search::SearchRunResult(search::RunControl& control)>;
  using Ended = std::function<void(SearchRunEnd end)>;

  // `wake` is called on the worker once its run is over; it must make the window thread call HandBack.
  SearchWorker(const platform::Clock& clock, std::function<void()> wake);
  // A run still under way is cancelled and waited for: it uses what its owner is about to destroy.
  ~SearchWorker();
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // Window thread: starts `run` on the worker; `ended` is called by HandBack. False (and nothing runs)
  // while an earlier run has not been handed back.
  bool Start(Run run, Ended ended);
  // Window thread: true from Start until the run's end has been handed back.
  bool Running() const { return ended_ != nullptr; }
  // Window thread: when the finished run's end is there, takes it and calls its `ended`. Returns at once
  // otherwise; never waits for a run in progress.
  void HandBack();

  // Window thread: the run stops at its next request boundary and its end counts as cancelled.
  void Cancel();
  // Window thread: a run under way is cancelled and waited for (its `wake` has been called when this
  // returns); its end is dropped, `ended` is never called.
  void Stop();
  // How far the run got (zero without a run).
  search::RunProgress Progress() const;
  // Whether the progress window is to show now: a run under way for kProgressWindowDelay or longer and
  // not cancelled (a cancelled run may still take until its request is cut, but the user is done with it).
  bool ProgressWindowDue() const;

 private:
  const platform::Clock& clock_;
  std::function<void()> wake_;
  std::thread thread_;
  std::optional<search::RunControl> control_;
  platform::Clock::time_point startedAt_{};
  Ended ended_;

  mutable std::mutex mutex_;
  std::optional<SearchRunEnd> end_;  // set by the worker when its run is over
};

}  // namespace app
