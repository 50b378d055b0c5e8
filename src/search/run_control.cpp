#include "search/run_control.h"

#include <utility>

namespace search {

void RunControl::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
  }
  // Outside mutex_: a cutter may take the transport's own lock, and the run may ask Cancelled meanwhile.
  std::lock_guard<std::mutex> lock(cutMutex_);
  if (cut_) cut_();
}

bool RunControl::Cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

void RunControl::SetCutter(std::function<void()> cut) {
  std::lock_guard<std::mutex> lock(cutMutex_);
  cut_ = std::move(cut);
  if (cut_ && Cancelled()) cut_();
}

void RunControl::Report(RunProgress progress) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress_ = progress;
}

RunProgress RunControl::Progress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}

void StopIfCancelled(const RunControl* control) {
  if (control && control->Cancelled()) throw RunCancelled();
}

}  // namespace search
