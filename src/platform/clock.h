#pragma once
// The clock seam: real time in the program, a hand-moved clock in tests.
#include <chrono>

namespace platform {

class Clock {
 public:
  using time_point = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  time_point Now() const override { return std::chrono::system_clock::now(); }
};

// A moment by a clock, and the time left until it.
class Deadline {
 public:
  Deadline(const Clock& clock, Clock::time_point at) : clock_(&clock), at_(at) {}

  bool Passed() const { return clock_->Now() >= at_; }
  // The time left in whole milliseconds, rounded up so that waiting this long reaches the moment; 0 once
  // it has passed.
  std::chrono::milliseconds Remaining() const {
    const auto left = at_ - clock_->Now();
    if (left <= Clock::time_point::duration::zero()) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(left);
  }

 private:
  const Clock* clock_;
  Clock::time_point at_;
};

}  // namespace platform
