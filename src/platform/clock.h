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

}  // namespace platform
