#pragma once
// RunControl: the link between a search run on a worker thread and the window thread that waits for it.
// The window thread asks the run to stop and reads how far it got; the run reports its progress, checks
// at each request boundary whether to go on, and names what cuts its request in flight.
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>

namespace search {

struct RunProgress {
  std::size_t checked = 0;  // hits checked for the hit list page so far
  std::size_t total = 0;    // hits the page checks; 0 while there is no page to build
};

class RunControl {
 public:
  // From any thread: the run ends at its next request boundary, and a request in flight is cut.
  void Cancel();
  bool Cancelled() const;

  // The run: what cuts its requests in flight (the transports' abort), or nullptr once they are done.
  // Called at once when the run is already cancelled. Once it returns, the cutter it replaced is neither
  // running nor called again, so what that one cuts may go.
  void SetCutter(std::function<void()> cut);

  void Report(RunProgress progress);
  RunProgress Progress() const;

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  RunProgress progress_;
  std::mutex cutMutex_;  // held while the cutter runs or is replaced; never together with mutex_
  std::function<void()> cut_;
};

// How a run that was asked to stop leaves the request boundary where it noticed.
class RunCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Die Suche wurde abgebrochen"; }
};

// At a request boundary: throws RunCancelled when the run was asked to stop (never without a control).
void StopIfCancelled(const RunControl* control);

}  // namespace search
