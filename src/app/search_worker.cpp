/*
 * Runs a search on a thread of its own and passes its end back to the window thread. Start
 * launches the thread, which stores the result or the escaped exception in end_ and then calls the
 * wake callback; HandBack takes the end from there and calls ended_. The mutex guards end_ alone,
 * while a set ended_ marks a run not yet handed back.
 */
#include "app/search_worker.h"

#include <utility>

namespace app {

SearchWorker::SearchWorker(const platform::Clock& clock, std::function<void()> wake)
    : clock_(clock), wake_(std::move(wake)) {}

SearchWorker::~SearchWorker() { Stop(); }

void SearchWorker::Stop() {
  if (thread_.joinable()) {
    Cancel();
    thread_.join();
  }
  ended_ = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  end_.reset();
}

bool SearchWorker::Start(Run run, Ended ended) {
  if (Running()) return false;
  if (thread_.joinable()) thread_.join();  // the previous run is over: handed back
  {
    std::lock_guard<std::mutex> lock(mutex_);
    end_.reset();
  }
  // The previous thread held a reference into control_, so it may be replaced only after the join
  // above.
  control_.emplace();
  startedAt_ = clock_.Now();
  ended_ = std::move(ended);
  search::RunControl& control = *control_;
  thread_ = std::thread([this, run = std::move(run), &control] {
    SearchRunEnd end;
    try {
      end.result = run(control);
    } catch (...) {
      end.error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      end_ = std::move(end);
    }
    if (wake_) wake_();
  });
  return true;
}

void SearchWorker::HandBack() {
  std::optional<SearchRunEnd> end;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!end_ || !ended_) return;
    end = std::move(end_);
    end_.reset();
  }
  // The worker has stored its end and only wakes the window thread afterwards: joining takes no time.
  if (thread_.joinable()) thread_.join();
  end->cancelled = control_->Cancelled();
  // Moved out and cleared before the call, so that the callback finds Running() false and may call
  // Start itself.
  Ended ended = std::move(ended_);
  ended_ = nullptr;
  ended(std::move(*end));
}

void SearchWorker::Cancel() {
  if (control_) control_->Cancel();
}

search::RunProgress SearchWorker::Progress() const { return control_ ? control_->Progress() : search::RunProgress{}; }

bool SearchWorker::ProgressWindowDue() const {
  return Running() && !control_->Cancelled() && clock_.Now() - startedAt_ >= kProgressWindowDelay;
}

}  // namespace app
