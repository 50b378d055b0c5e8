#pragma once
// A clock that stands still until a test moves it by hand.
#include <chrono>

#include "platform/clock.h"

namespace testing_support {

class ManualClock final : public platform::Clock {
 public:
  time_point Now() const override { return now; }
  void Advance(std::chrono::milliseconds by) { now += by; }
  time_point now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
};

}  // namespace testing_support
