#pragma once
// A gate for a run on another thread: the run waits at it until the test opens it, and the test can wait
// (with a deadline, never a fixed sleep) until the run has got there or has woken the window thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testing_support {

inline constexpr std::chrono::seconds kThreadDeadline{20};  // far beyond any run of a test: a hang, not slowness

class Gate {
 public:
  // The run: waits here until the gate is open; false when nobody opened it before the deadline.
  bool Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    return changed_.wait_for(lock, kThreadDeadline, [this] { return open_; });
  }
  // The test: true once a run waits at the gate (or has passed it), false after the deadline.
  bool WaitUntilReached() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kThreadDeadline, [this] { return arrived_ > 0; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

// The window thread's side of a worker: the worker wakes it, the test waits for each wake-up.
class WakeUps {
 public:
  void Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakes_;
    changed_.notify_all();
  }
  // True when the worker has woken the window thread once more than the test has taken so far.
  bool WaitForNext() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, kThreadDeadline, [this] { return wakes_ > taken_; })) return false;
    ++taken_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int wakes_ = 0;
  int taken_ = 0;
};

}  // namespace testing_support
