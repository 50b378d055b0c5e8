#include "search/run_control.h"

#include <utility>

namespace search {

void RunControl::Cancel() {
  std::function<void()> cut;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    cut = cut_;
  }
  if (cut) cut();  // outside the lock: a cutter may take the transport's own lock
}

bool RunControl::Cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

void RunControl::SetCutter(std::function<void()> cut) {
  bool cutNow = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cut_ = cut;
    cutNow = cancelled_ && cut_;
  }
  if (cutNow) cut();
}

void RunControl::Report(RunProgress progress) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress_ = progress;
}

RunProgress RunControl::Progress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}

}  // namespace search
